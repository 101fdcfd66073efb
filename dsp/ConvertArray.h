#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Fendle {

// The sample-type codes get_sample_type() answers; the typed layer picks the
// conversion of a source's samples by them. The values are fixed.
enum class SampleType : int { int16 = 0, int32 = 1, int64 = 2, float32 = 3, float64 = 4 };

template <typename T>
constexpr int sample_type_code() {
  if constexpr (std::is_same_v<T, std::int16_t>) {
    return static_cast<int>(SampleType::int16);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return static_cast<int>(SampleType::int32);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return static_cast<int>(SampleType::int64);
  } else if constexpr (std::is_same_v<T, float>) {
    return static_cast<int>(SampleType::float32);
  } else {
    static_assert(std::is_same_v<T, double>, "unsupported sample type");
    return static_cast<int>(SampleType::float64);
  }
}

// Writes count samples of `input`, read from offset + k * stride, to output[k],
// scaling integers to full scale 1.0.
template <typename DataType, typename OutType = double>
void convert_array(const DataType* input, OutType* output, std::int64_t count, int offset,
                   int stride) {
  if (count <= 0) {
    return;
  }
  if constexpr (std::is_same_v<DataType, OutType>) {
    if (stride == 1) {
      std::memcpy(output, input + offset, static_cast<std::size_t>(count) * sizeof(OutType));
      return;
    }
  }
  for (std::int64_t k = 0; k < count; ++k) {
    const DataType v = input[offset + k * stride];
    if constexpr (std::is_same_v<DataType, std::int16_t>) {
      output[k] = static_cast<OutType>(v * 0x1p-15);
    } else if constexpr (std::is_same_v<DataType, std::int32_t>) {
      output[k] = static_cast<OutType>(v * 0x1p-31);
    } else if constexpr (std::is_same_v<DataType, std::int64_t>) {
      output[k] = static_cast<OutType>(static_cast<double>(v) / 0x1p63);
    } else {
      output[k] = static_cast<OutType>(v);
    }
  }
}

}  // namespace Fendle
