// Beam volumes (cone and LED bar): the far end spreads with the zoom.
VARYING vec2 texcoord;
VARYING vec3 worldPosition;

void MAIN()
{
    texcoord = UV0;
    vec3 q = VERTEX;
    if (UV0.y > 0.5) {
        q.x *= coefZoom * 1.25;
        q.z *= coefZoom * 1.25;
    }
    worldPosition = (MODEL_MATRIX * vec4(q, 1.0)).xyz;
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(q, 1.0);
}
