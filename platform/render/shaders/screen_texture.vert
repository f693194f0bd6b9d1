// Builtin/ScreenTexture: the main texture laid over the surface as the screen sees it: each
// fragment samples the texture where it lands on the screen, so a camera's picture of the same
// view (a portal camera's, sharing the main camera's projection) lines up with what is around.
layout(location = 0) in vec3 a_position;

uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;

out vec3 v_clip;

void main() {
  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));
  v_clip = gl_Position.xyw;
}
