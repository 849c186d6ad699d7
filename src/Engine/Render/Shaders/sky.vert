// A full-screen triangle; the gradient follows the height of the view direction.
uniform mat4 u_InverseViewProjection;
out vec3 v_Near;
out vec3 v_Far;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 nearPoint = u_InverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = u_InverseViewProjection * vec4(p, 1.0, 1.0);
    v_Near = nearPoint.xyz / nearPoint.w;
    v_Far = farPoint.xyz / farPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
