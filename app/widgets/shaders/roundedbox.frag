#version 440
// A rounded box inside the item, filled with a gradient from its top-left to its bottom-right
// corner (one colour when both ends are equal). Its edge fades over `blur` pixels: about one pixel
// gives a crisp, smooth edge; more gives a soft shadow or glow that spills past the box. With
// `outside` it paints the item around the box instead, which rounds the corners of whatever lies
// beneath on a plain background.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec4 box; // x, y, width, height inside the item
    float radius;
    float blur;
    vec4 colorStart; // premultiplied, as the scene graph hands colours over
    vec4 colorEnd;
    float outside; // 1: paint around the box instead of inside it
};

// Error function, close enough for an edge profile.
float erf1(float x)
{
    float s = sign(x);
    float a = abs(x);
    float t = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a;
    t *= t;
    return s - s / (t * t);
}

void main()
{
    vec2 p = qt_TexCoord0 * itemSize - box.xy;
    vec2 halfSize = box.zw * 0.5;
    float r = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p - halfSize) - (halfSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float sigma = max(blur, 0.5) * 0.5;
    float coverage = 0.5 - 0.5 * erf1(d / (sigma * 1.41421356));
    coverage = mix(coverage, 1.0 - coverage, outside);

    float t = clamp(dot(p, box.zw) / max(dot(box.zw, box.zw), 1.0), 0.0, 1.0);
    fragColor = mix(colorStart, colorEnd, t) * coverage * qt_Opacity;
}
