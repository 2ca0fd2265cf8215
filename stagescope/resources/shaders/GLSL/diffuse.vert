// Fixture bodies: world position and normal for the fixed shading light.
VARYING vec3 worldPosition;
VARYING vec3 worldNormal;

void MAIN()
{
    worldPosition = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    worldNormal = normalize(NORMAL_MATRIX * NORMAL);
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(VERTEX, 1.0);
}
