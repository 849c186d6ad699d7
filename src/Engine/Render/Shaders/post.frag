// The scene's picture onto the screen, scaled up when it was drawn smaller, with edges smoothed by their
// luminance (fast approximate anti-aliasing): where the four diagonal neighbours differ little the pixel
// stays; across an edge it is blended along the edge's direction.
in vec2 v_Uv;
uniform sampler2D u_Scene;
uniform vec2 u_Texel; // one pixel of the scene's picture, in texture units
uniform int u_Smooth;
out vec4 o_Color;

float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main() {
    vec3 centre = texture(u_Scene, v_Uv).rgb;
    if (u_Smooth == 0) {
        o_Color = vec4(centre, 1.0);
        return;
    }
    float nw = Luma(texture(u_Scene, v_Uv + vec2(-1.0, -1.0) * u_Texel).rgb);
    float ne = Luma(texture(u_Scene, v_Uv + vec2(1.0, -1.0) * u_Texel).rgb);
    float sw = Luma(texture(u_Scene, v_Uv + vec2(-1.0, 1.0) * u_Texel).rgb);
    float se = Luma(texture(u_Scene, v_Uv + vec2(1.0, 1.0) * u_Texel).rgb);
    float m = Luma(centre);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    // Flat areas (most of the picture) end here.
    if (hi - lo < max(0.0312, hi * 0.125)) {
        o_Color = vec4(centre, 1.0);
        return;
    }
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_Texel;
    vec3 inner = 0.5 * (texture(u_Scene, v_Uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                        texture(u_Scene, v_Uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 outer = inner * 0.5 + 0.25 * (texture(u_Scene, v_Uv - dir * 0.5).rgb + texture(u_Scene, v_Uv + dir * 0.5).rgb);
    float l = Luma(outer);
    o_Color = vec4(l < lo || l > hi ? inner : outer, 1.0);
}
