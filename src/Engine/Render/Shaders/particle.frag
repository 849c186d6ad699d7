// A particle's colour; round ones fade out at the rim.
in vec4 v_Color;
in vec3 v_Corner;
out vec4 o_Color;
void main() {
    float alpha = v_Color.a;
    if (v_Corner.z > 0.5)
        alpha *= 1.0 - smoothstep(0.45, 1.0, length(v_Corner.xy)); // soft-edged discs
    if (alpha <= 0.003)
        discard;
    o_Color = vec4(v_Color.rgb, alpha);
}
