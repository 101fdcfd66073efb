#pragma once

// How a bitmap meets what lies beneath: through its alpha channel scaled by
// the weight, or as a plain copy that replaces the pixels (weight unused).
struct IChannelBlend {
  enum Method { kBlendAlpha = 0, kBlendCopy = 1 };

  Method mMethod = kBlendAlpha;
  float mWeight = 1.0f;

  constexpr IChannelBlend() = default;
  constexpr IChannelBlend(Method method, float weight = 1.0f) : mMethod(method), mWeight(weight) {}
};
