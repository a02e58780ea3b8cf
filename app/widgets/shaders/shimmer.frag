#version 440
// A placeholder's rounded box with a bright band across it. The band runs along an axis from
// (1.3 phase, 0.25) to (1.3 phase + 0.4, 0.8) of the box: base colour before 15 % and after 85 % of
// the axis, the band's colour at its middle.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    float phase;
    vec4 base; // premultiplied
    vec4 band;
};

void main()
{
    vec2 p = qt_TexCoord0 * itemSize;
    vec2 halfSize = itemSize * 0.5;
    float r = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p - halfSize) - (halfSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - d, 0.0, 1.0);

    vec2 from = vec2(1.3 * phase, 0.25) * itemSize;
    vec2 axis = vec2(0.4, 0.55) * itemSize;
    float s = dot(p - from, axis) / max(dot(axis, axis), 1.0);
    float k = clamp(1.0 - abs(s - 0.5) / 0.35, 0.0, 1.0);
    fragColor = mix(base, band, k) * coverage * qt_Opacity;
}
