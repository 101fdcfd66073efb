#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Fendle {

// Sample-type codes as answered by get_sample_type().
template <typename T>
constexpr int sample_type_code() {
  if constexpr (std::is_same_v<T, std::int16_t>) {
    return 0;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return 1;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return 2;
  } else if constexpr (std::is_same_v<T, float>) {
    return 3;
  } else {
    static_assert(std::is_same_v<T, double>, "unsupported sample type");
    return 4;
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
