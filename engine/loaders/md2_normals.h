// The MD2 format's table of 162 vertex normals: x, y, z of normal i at
// 3 * i. A vertex of an MD2 frame names its normal by index into it.
#pragma once

inline constexpr int kMd2NormalCount = 162;
extern const float md2_normals[kMd2NormalCount * 3];
