// An LED bar's beam: its colour (white not added), dimmer and shutter, with
// a soft profile across the bar and the fade along the beam.
VARYING vec2 texcoord;
VARYING vec3 worldPosition;

const float kSlots = 10.0;

void MAIN()
{
    float row = (globalInfos.x + 0.5) / max(globalInfos.y, 1.0);
    vec4 s0 = texture(effectTex, vec2(0.0, row));
    vec4 s1 = texture(effectTex, vec2(1.0 / kSlots, row));
    vec4 s7 = texture(effectTex, vec2(7.0 / kSlots, row));

    vec3 colour = intensityBeam * s1.x * s1.z * s0.rgb;
    float profile = textureLod(gobosTex, vec2(texcoord.x, 0.5), 0.0).r;
    float alpha = 0.2 * min(0.3, 1.6 * min(0.4, profile) * texture(falloff, texcoord).r * s7.w);
    FRAGCOLOR = vec4(colour, alpha);
}
