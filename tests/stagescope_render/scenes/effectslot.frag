void MAIN()
{
    FRAGCOLOR = vec4(texture(effects, vec2(slot / 10.0, 0.5)).rgb, 1.0);
}
