// The sky's gradient by the height of the view direction.
in vec3 v_Near;
in vec3 v_Far;
uniform vec4 u_Top;
uniform vec4 u_Horizon;
uniform vec4 u_Bottom;
out vec4 o_Color;
void main() {
    float e = normalize(v_Far - v_Near).y;
    o_Color = e >= 0.0 ? mix(u_Horizon, u_Top, pow(e, 0.6)) : mix(u_Horizon, u_Bottom, pow(-e, 0.5));
}
