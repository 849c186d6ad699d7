// The mesh shader's vertex stage: the clip position, the normal, the colours and the local position.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 a_Secondary;
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
out vec3 v_Normal;
out vec4 v_Color;
out vec4 v_Secondary;
out vec3 v_Local;
void main() {
    v_Normal = u_NormalMatrix * a_Normal;
    v_Color = a_Color;
    v_Secondary = a_Secondary;
    v_Local = a_Position;
    gl_Position = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
}
