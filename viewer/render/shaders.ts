// GLSL ES 3.00 sources of the two instanced primitives. All lengths are device pixels, y down.

export const CAPSULE_VERTEX = `#version 300 es
precision highp float;
in vec2 a_corner;
in vec2 a_p0;
in vec2 a_p1;
in float a_hw;
in float a_round;
in vec4 a_color;
uniform vec2 u_res;
uniform float u_dpr;
flat out vec2 v_p0;
flat out vec2 v_p1;
flat out float v_hw;
flat out float v_round;
flat out vec4 v_color;
void main() {
  vec2 p0 = a_p0 * u_dpr;
  vec2 p1 = a_p1 * u_dpr;
  float hw = a_hw * u_dpr;
  float pad = max(hw, 0.6) + 1.5;
  vec2 seg = p1 - p0;
  float len = length(seg);
  vec2 dir = len < 0.00001 ? vec2(1.0, 0.0) : seg / len;
  vec2 nrm = vec2(-dir.y, dir.x);
  vec2 s = a_corner * 2.0 - 1.0;
  vec2 v = p0 + seg * a_corner.x + dir * s.x * pad + nrm * s.y * pad;
  vec2 clip = v / u_res * 2.0 - 1.0;
  gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
  v_p0 = p0;
  v_p1 = p1;
  v_hw = hw;
  v_round = a_round;
  v_color = a_color;
}
`;

// Thin strokes keep a 0.6 px body and pay with alpha, so they do not flicker as the camera turns.
// The tube shading changes brightness only: the mid-tone is the requested colour.
export const CAPSULE_FRAGMENT = `#version 300 es
precision highp float;
uniform vec2 u_res;
flat in vec2 v_p0;
flat in vec2 v_p1;
flat in float v_hw;
flat in float v_round;
flat in vec4 v_color;
out vec4 outColor;
void main() {
  vec2 p = vec2(gl_FragCoord.x, u_res.y - gl_FragCoord.y);
  vec2 seg = v_p1 - v_p0;
  float len2 = dot(seg, seg);
  float t = dot(p - v_p0, seg) / max(len2, 0.000001);
  float inside = v_round > 0.5 ? 1.0 : ((t >= 0.0 && t <= 1.0) ? 1.0 : 0.0);
  float d = length(p - (v_p0 + seg * clamp(t, 0.0, 1.0)));
  float hw = max(v_hw, 0.6);
  float thin = v_hw / hw;
  float a = (1.0 - smoothstep(hw - 0.75, hw + 0.75, d)) * thin * v_color.a * inside;
  float len = sqrt(len2);
  vec2 dir = len < 0.00001 ? vec2(1.0, 0.0) : seg / len;
  vec2 n = vec2(-dir.y, dir.x);
  float off = clamp(dot(p - v_p0, n) / max(hw, 0.0001), -1.0, 1.0);
  vec3 N = vec3(n * off, sqrt(max(0.0, 1.0 - off * off)));
  vec3 L = normalize(vec3(-0.35, -0.55, 0.76));
  float diffuse = clamp(dot(N, L), 0.0, 1.0);
  float specular = pow(clamp(dot(reflect(-L, N), vec3(0.0, 0.0, 1.0)), 0.0, 1.0), 22.0);
  float lit = smoothstep(0.8, 2.4, v_hw);
  vec3 rgb = clamp(v_color.rgb * mix(1.0, 0.62 + 0.72 * diffuse, lit) + 0.30 * specular * lit, 0.0, 1.0);
  outColor = vec4(rgb * a, a);
}
`;

export const ELLIPSE_VERTEX = `#version 300 es
precision highp float;
in vec2 a_corner;
in vec2 a_center;
in vec2 a_radii;
in float a_edge;
in float a_soft;
in vec4 a_color;
uniform vec2 u_res;
uniform float u_dpr;
flat out vec2 v_c;
flat out vec2 v_r;
flat out float v_edge;
flat out float v_soft;
flat out vec4 v_color;
void main() {
  vec2 c = a_center * u_dpr;
  vec2 r = a_radii * u_dpr;
  vec2 v = c + (a_corner * 2.0 - 1.0) * (r + 2.0);
  vec2 clip = v / u_res * 2.0 - 1.0;
  gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
  v_c = c;
  v_r = max(r, vec2(0.35));
  v_edge = a_edge * u_dpr;
  v_soft = a_soft;
  v_color = a_color;
}
`;

export const ELLIPSE_FRAGMENT = `#version 300 es
precision highp float;
uniform vec2 u_res;
flat in vec2 v_c;
flat in vec2 v_r;
flat in float v_edge;
flat in float v_soft;
flat in vec4 v_color;
out vec4 outColor;
void main() {
  vec2 p = vec2(gl_FragCoord.x, u_res.y - gl_FragCoord.y);
  vec2 q = (p - v_c) / v_r;
  float k = length(q);
  float d = (k - 1.0) * min(v_r.x, v_r.y);
  float a;
  if (v_soft > 0.5) {
    float g = clamp(1.0 - k, 0.0, 1.0);
    a = g * g;
  } else if (v_edge > 0.0) {
    a = 1.0 - smoothstep(v_edge / 2.0 - 0.75, v_edge / 2.0 + 0.75, abs(d));
  } else {
    a = 1.0 - smoothstep(-0.75, 0.75, d);
  }
  a *= v_color.a;
  outColor = vec4(v_color.rgb * a, a);
}
`;

/** Instance attributes in stride order: name and number of floats. */
export const CAPSULE_ATTRIBUTES: readonly [string, number][] = [
  ['a_p0', 2], ['a_p1', 2], ['a_hw', 1], ['a_round', 1], ['a_color', 4],
];
export const ELLIPSE_ATTRIBUTES: readonly [string, number][] = [
  ['a_center', 2], ['a_radii', 2], ['a_edge', 1], ['a_soft', 1], ['a_color', 4],
];
