// Particles as camera-facing quads.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec3 a_Corner;
uniform mat4 u_ViewProjection;
out vec4 v_Color;
out vec3 v_Corner;
void main() {
    v_Color = a_Color;
    v_Corner = a_Corner;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
