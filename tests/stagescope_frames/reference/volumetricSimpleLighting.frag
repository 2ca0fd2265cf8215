// A fixture's beam, simple quality: the projection cut by the iris, colour,
// both colour wheels, dimmer, shutter and zoom; no gobos, no frost, no
// scrolling split.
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
    float row = (globalInfos.x + 0.5) / max(globalInfos.y, 1.0);
    vec4 s0 = slot(0.0, row);
    vec4 s1 = slot(1.0, row);
    vec4 s2 = slot(2.0, row);
    vec4 s4 = slot(4.0, row);
    vec4 s5 = slot(5.0, row);
    vec4 s6 = slot(6.0, row);
    vec4 s7 = slot(7.0, row);
    vec4 s9 = slot(9.0, row);

    vec3 c = s0.rgb + 0.3 * s0.a;
    float a0 = max(s4.w, 1.0);
    float zoom = max(s1.w, 0.1);
    float angle = a0 * zoom;

    vec3 d = worldPosition - s4.xyz;
    vec3 forward = s5.xyz;
    vec3 right = s6.xyz;
    float lx = dot(cross(forward, right), d);
    float ly = dot(right, d);
    float lz = dot(forward, d);
    float halfAngle = 0.5 * angle * kPi / 360.0;
    float f = cos(halfAngle) / sin(halfAngle);
    float w = -(400.0 / 199.0) * lz;
    vec2 centred = vec2(0.5 * f * lx / w, 0.5 * f * ly / w);

    vec3 colour = vec3(0.0);
    if (dot(centred, centred) < 0.25 * s1.y * s1.y)
        colour = intensityBeam * (12.0 / a0) * s1.x * s1.z * c * s2.rgb * s9.rgb;
    float alpha = texture(falloff, texcoord).r * 0.1 * s7.w;
    FRAGCOLOR = vec4(colour, alpha);
}
