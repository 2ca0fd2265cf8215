// Walls and decor objects, full quality: a white light at the camera with
// its highlight and the ambient term, then the pool of every fixture's beam
// that faces the surface, with its gobos, colour wheels and frost. LED bars
// throw a pool stretched along their length.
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
    // The highlight is seen from the scene's origin, not from the camera.
    vec3 toViewer = normalize(-p);
    vec3 reflected = reflect(-toLight, n);
    float facing = dot(toLight, n);
    float dif = max(facing, 0.0);
    float spec = facing > 0.0 ? pow(max(dot(reflected, toViewer), 0.0), 6.0) : 0.0;
    vec3 lit = lightIntensity * (diffuse.rgb * dif + vec3(0.4) * spec);
    vec3 rgb = surface * lit + surface * ambient * lightIntensity;

    float lights = globalInfos.x;
    float columns = globalInfos.y;
    float wheels = globalInfos.z;
    int count = int(lights);
    for (int i = 0; i < count; ++i) {
        float row = (float(i) + 0.5) / lights;
        vec4 s0 = slot(0.0, row);
        vec4 s1 = slot(1.0, row);
        vec4 s2 = slot(2.0, row);
        vec4 s3 = slot(3.0, row);
        vec4 s4 = slot(4.0, row);
        vec4 s5 = slot(5.0, row);
        vec4 s6 = slot(6.0, row);
        vec4 s7 = slot(7.0, row);
        vec4 s8 = slot(8.0, row);
        vec4 s9 = slot(9.0, row);

        vec3 c = s0.rgb + 0.3 * s0.a;
        // A beam angle of 0 or a zoom of 0 would divide by 0.
        float a0 = max(s4.w, 1.0);
        float zoom = max(s1.w, 0.1);
        float fr = floor(2.5 * s5.w);
        float angle = a0 * zoom + fr;

        vec3 d = p - s4.xyz;
        vec3 forward = s5.xyz;
        vec3 right = s6.xyz;
        float lx = dot(cross(forward, right), d);
        float ly = dot(right, d);
        float lz = dot(forward, d);
        float halfAngle = 0.5 * angle * kPi / 360.0;
        float f = cos(halfAngle) / sin(halfAngle);
        float w = -(400.0 / 199.0) * lz;
        float stretch = s3.w;
        if (stretch > 1.1) {
            lx /= 0.7 * stretch;
            ly /= 1.2 * stretch;
        }
        vec2 st = vec2(0.5 + 0.5 * f * lx / w, 0.5 + 0.5 * f * ly / w);
        vec2 centred = st - 0.5;

        if (dot(n, normalize(s4.xyz - p)) > 0.0 && w > 0.0
                && dot(centred, centred) < 0.25 * s1.y * s1.y) {
            vec3 wheel1 = s2.w > st.x ? s3.rgb : s2.rgb;
            vec3 gobo = vec3(1.0);
            // Without a gobo grid the light passes open.
            if (columns >= 1.0 && wheels >= 1.0) {
                float theta = s8.z;
                vec2 turned = vec2(cos(theta) * centred.x - sin(theta) * centred.y + 0.5,
                        sin(theta) * centred.x + cos(theta) * centred.y + 0.5);
                vec2 p1 = turned;
                vec2 p2 = st;
                if (s8.w == 1.0) {
                    p1 = st;
                    p2 = turned;
                }
                vec2 at1 = vec2((s7.x + p1.x) / columns, (s7.y + p1.y) / wheels)
                        + 0.008 * sin(s7.z * 10.0 * uTime);
                vec2 at2 = vec2((s8.x + p2.x) / columns, (s8.y + p2.y) / wheels);
                gobo = textureLod(gobosTex, at1, fr).rgb * textureLod(gobosTex, at2, fr).rgb;
            }
            rgb += globalInfos.w * s7.w * (4.0 / a0) * s1.x * s1.z * c * wheel1 * s9.rgb * gobo
                    / zoom;
        }
    }
    FRAGCOLOR = vec4(rgb, 1.0);
}
