// The lens flare: the flare picture in the fixture's colour and first colour
// wheel, scaled by dimmer and shutter. Blended one / one minus source colour,
// so black leaves the picture as it is and white saturates it.
VARYING vec2 texcoord;

void MAIN()
{
    // The first fixture's flare is made before any fixture is counted: a
    // row count below 1 is read as 1.
    float row = (globalInfos.x + 0.1) / max(globalInfos.y, 1.0);
    vec4 s0 = texture(effectTex, vec2(0.0, row));
    vec4 s1 = texture(effectTex, vec2(1.1 / 10.0, row));
    vec4 s2 = texture(effectTex, vec2(2.1 / 10.0, row));
    vec3 c = s0.rgb + 0.3 * s0.a;
    vec4 texel = texture(lensflare, texcoord);
    FRAGCOLOR = vec4(s1.x * s1.z * c * s2.rgb * texel.rgb, texel.a - 0.2);
}
