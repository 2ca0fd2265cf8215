// Walls and decor objects, simple quality: the camera light and ambient
// term, then every fixture's round pool in its colour and first colour
// wheels, without gobos, frost, zoom dimming or the facing test.
VARYING vec2 texcoord;
VARYING vec3 worldPosition;
VARYING vec3 worldNormal;

const float kPi = 3.14159;
const float kSlots = 10.0;

vec4 slot(float n, float row)
{
    return texture(effectTex, vec2(n / kSlots, row));
}

void MAIN()
{
    vec3 p = worldPosition;
    vec3 n = worldNormal;
    vec3 surface = texture(tex, texcoord).rgb;

    vec3 toLight = normalize(lightPosition - p);
    vec3 toViewer = normalize(-p);
    vec3 reflected = reflect(-toLight, n);
    float facing = dot(toLight, n);
    float dif = max(facing, 0.0);
    float spec = facing > 0.0 ? pow(max(dot(reflected, toViewer), 0.0), 10.0) : 0.0;
    vec3 lit = lightIntensity * (diffuse.rgb * dif + vec3(0.4) * spec);
    vec3 rgb = surface * lit + ambient;

    float lights = globalInfos.x;
    int count = int(lights);
    for (int i = 0; i < count; ++i) {
        float row = (float(i) + 0.5) / lights;
        vec4 s0 = slot(0.0, row);
        vec4 s1 = slot(1.0, row);
        vec4 s2 = slot(2.0, row);
        vec4 s4 = slot(4.0, row);
        vec4 s5 = slot(5.0, row);
        vec4 s6 = slot(6.0, row);
        vec4 s7 = slot(7.0, row);
        vec4 s9 = slot(9.0, row);

        float a0 = max(s4.w, 1.0);
        float zoom = max(s1.w, 0.1);
        float angle = a0 * zoom;

        vec3 d = p - s4.xyz;
        vec3 forward = s5.xyz;
        vec3 right = s6.xyz;
        float lx = dot(cross(forward, right), d);
        float ly = dot(right, d);
        float lz = dot(forward, d);
        float halfAngle = 0.5 * angle * kPi / 360.0;
        float f = cos(halfAngle) / sin(halfAngle);
        float w = -(400.0 / 199.0) * lz;
        vec2 centred = vec2(0.5 * f * lx / w, 0.5 * f * ly / w);

        if (w > 0.0 && dot(centred, centred) < 0.25 * s1.y * s1.y)
            rgb += globalInfos.w * s7.w * (4.0 / a0) * s1.x * s1.z * s0.rgb * s2.rgb * s9.rgb;
    }
    FRAGCOLOR = vec4(rgb, 1.0);
}
