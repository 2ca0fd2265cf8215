// A fixture's beam, full quality: the light's projection cut by the iris,
// its colours, colour wheels (the first split while it scrolls), two gobos
// with rotation and shake, dimmer, shutter, zoom and frost, fading along the
// beam. Blended additively: the picture grows by colour x alpha.
VARYING vec2 texcoord;
VARYING vec3 worldPosition;

const float kPi = 3.14159;
const float kSlots = 10.0;

vec4 slot(float n, float row)
{
    return texture(effectTex, vec2(n / kSlots, row));
}

void MAIN()
{
    // A row count below 1 would divide by 0.
    float row = (globalInfos.x + 0.5) / max(globalInfos.y, 1.0);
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
    // A beam angle of 0 (a model without one) or a zoom of 0 would divide
    // by 0: they are read as 1 degree and 0.1.
    float a0 = max(s4.w, 1.0);
    float zoom = max(s1.w, 0.1);
    float frost = s5.w;
    float angle = a0 * zoom + 2.5 * frost;

    // Projection of the point in the light's frame; it shines towards -F.
    vec3 d = worldPosition - s4.xyz;
    vec3 forward = s5.xyz;
    vec3 right = s6.xyz;
    vec3 across = cross(forward, right);
    float lx = dot(across, d);
    float ly = dot(right, d);
    float lz = dot(forward, d);
    float halfAngle = 0.5 * angle * kPi / 360.0;
    float f = cos(halfAngle) / sin(halfAngle);
    float w = -(400.0 / 199.0) * lz;
    vec2 st = vec2(0.5 + 0.5 * f * lx / w, 0.5 + 0.5 * f * ly / w);
    vec2 centred = st - 0.5;

    vec3 colour = vec3(0.0);
    if (dot(centred, centred) < 0.25 * s1.y * s1.y) {
        vec3 wheel1 = s2.w > st.x ? s3.rgb : s2.rgb;
        vec3 gobo = vec3(1.0);
        float columns = globalInfos.z;
        float wheels = globalInfos.w;
        // Without a gobo grid (before init, or a show without gobo images)
        // the light passes open.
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
            float lod = 2.5 * frost;
            gobo = textureLod(gobosTex, at1, lod).rgb * textureLod(gobosTex, at2, lod).rgb;
        }
        colour = intensityBeam * (12.0 / a0) * s1.x * s1.z * c * wheel1 * s9.rgb * gobo;
    }
    float alpha = texture(falloff, texcoord).r * 0.1 * s7.w
            / (zoom * (1.0 + abs(sin(a0))) * 0.8);
    FRAGCOLOR = vec4(colour, alpha);
}
