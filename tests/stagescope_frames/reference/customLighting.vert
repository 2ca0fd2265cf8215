// Walls and decor objects: world position and normal for the camera light
// and the fixtures' pools.
VARYING vec2 texcoord;
VARYING vec3 worldPosition;
VARYING vec3 worldNormal;

void MAIN()
{
    texcoord = UV0 * textureScaleXY;
    worldPosition = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    worldNormal = normalize(NORMAL_MATRIX * NORMAL);
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(VERTEX, 1.0);
}
