// The mesh shader: lit, grime (dirt over clean albedo), unlit, water and soft-shadow modes, with fog.
in vec3 v_Normal;
in vec4 v_Color;
in vec4 v_Secondary;
in vec3 v_Local;
uniform mat4 u_Model;
uniform int u_Mode;
uniform int u_RawColors;
uniform vec4 u_Color;
uniform vec3 u_ToLight;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform float u_Cutoff;
uniform vec4 u_DirtColor;
uniform float u_NoiseScale;
uniform float u_Time;
uniform float u_ScrollSpeed;
uniform float u_Glow;
uniform float u_Wash;
uniform vec3 u_CameraPosition;
uniform vec4 u_FogColor;
uniform vec2 u_FogRange;
uniform float u_FogOffset;
out vec4 o_Color;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
float Fbm(vec3 p) {
    return 0.5 * Noise(p) + 0.3 * Noise(p * 2.03 + 7.1) + 0.2 * Noise(p * 4.01 + 3.7);
}

vec4 Water(vec3 n, vec3 world) {
    vec3 toCamera = normalize(u_CameraPosition - world);
    float rim = 1.0 - abs(dot(n, toCamera));
    // World distance along the mesh's own +Z: the water's bands keep their spacing however it is stretched.
    float along = length(mat3(u_Model) * vec3(0.0, 0.0, v_Local.z));
    float phase = along * 1.4 - u_Time * u_ScrollSpeed;
    float bands = smoothstep(0.55, 1.0, 0.5 + 0.5 * sin(phase * 6.2831853));
    float ripples = 0.5 + 0.5 * sin(phase * 17.0 + v_Local.x * 40.0);
    vec3 color = mix(u_Color.rgb, vec3(1.0), 0.45 * bands + 0.15 * ripples + 0.35 * rim);
    float alpha = u_Color.a * (0.55 + 0.45 * rim) + 0.25 * bands;
    return vec4(color * (u_Ambient + u_LightColor * 0.6), clamp(alpha, 0.0, 1.0));
}

vec4 SoftShadow() {
    float r = length(v_Local.xz) * 2.0;
    float fade = 1.0 - smoothstep(0.15, 1.0, r);
    return vec4(u_Color.rgb, u_Color.a * fade * fade);
}

void main() {
    if (u_Mode == 4) {
        o_Color = SoftShadow();
        return;
    }
    // Dissolve: only the part of the surface whose noise is below the cut-off shows.
    if (u_Cutoff < 1.0 && Noise(v_Local * 9.0) >= u_Cutoff)
        discard;
    vec4 albedo = v_Color * u_Color;
    if (u_Mode == 1 && u_RawColors == 0) {
        // Red is dirt, green is clean: noisy brown grime over the vertex's clean albedo.
        vec3 p = v_Local * u_NoiseScale;
        float n = Fbm(p);
        float dirt = clamp(v_Color.r, 0.0, 1.0) * (1.0 - u_Wash);
        float cover = smoothstep(0.2, 0.8, dirt + (n - 0.5) * 0.5);
        vec3 grime = mix(u_DirtColor.rgb * (0.55 + 0.7 * n), vec3(1.0, 0.86, 0.35), u_Glow * 0.65);
        albedo = vec4(mix(v_Secondary.rgb * u_Color.rgb, grime, cover), u_Color.a);
    }
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing)
        n = -n;
    // The world position comes from the local one here rather than as a varying of its own: every
    // varying adds to what a software rasteriser stores per binned triangle.
    vec3 world = (u_Model * vec4(v_Local, 1.0)).xyz;
    vec4 color = u_Mode == 3 ? Water(n, world) : albedo;
    if (u_Mode == 0 || u_Mode == 1)
        color.rgb *= u_Ambient + u_LightColor * max(dot(n, u_ToLight), 0.0);
    if (u_FogRange.y > u_FogRange.x) {
        float fog = smoothstep(u_FogRange.x, u_FogRange.y, distance(world, u_CameraPosition) - u_FogOffset);
        color.rgb = mix(color.rgb, u_FogColor.rgb, fog);
    }
    o_Color = color;
}
