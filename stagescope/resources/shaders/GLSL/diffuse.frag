// Fixture bodies: one fixed point light with a white highlight, plus the
// ambient colour. No beam lights a body.
VARYING vec3 worldPosition;
VARYING vec3 worldNormal;

void MAIN()
{
    vec3 p = worldPosition;
    vec3 n = worldNormal;
    vec3 toLight = normalize(lightPosition - p);
    // The highlight is seen from the scene's origin, not from the camera.
    vec3 toViewer = normalize(-p);
    vec3 reflected = reflect(-toLight, n);
    float facing = dot(toLight, n);
    float dif = max(facing, 0.0);
    float spec = facing > 0.0 ? pow(max(dot(reflected, toViewer), 0.0), 10.0) : 0.0;
    vec3 rgb = lightIntensity * (diffuse.rgb * dif + vec3(1.0) * spec) + ambient;
    FRAGCOLOR = vec4(rgb, 1.0);
}
