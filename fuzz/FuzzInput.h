#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fuzz {

// The fuzzer's bytes read as typed values from the front. Once they run out
// every read gives zero, so a decoder never has to check for the end.
class FuzzInput {
public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

  bool Empty() const { return mPosition >= mSize; }
  std::size_t Remaining() const { return mSize - mPosition; }

  template <class T>
  T Read() {
    T value{};
    const std::size_t n = sizeof(T) < Remaining() ? sizeof(T) : Remaining();
    if (n > 0) {
      std::memcpy(&value, mData + mPosition, n);
      mPosition += n;
    }
    return value;
  }

  std::uint8_t Byte() { return Read<std::uint8_t>(); }
  bool Bool() { return (Byte() & 1) != 0; }

  // A whole number in [low, high]; high must not be below low.
  int Between(int low, int high) {
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    return static_cast<int>(low + static_cast<std::int64_t>(Read<std::uint32_t>() % span));
  }

  // Any double, with the values that break arithmetic made likely.
  double Number() {
    switch (Byte() % 8) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return (Bool() ? -1 : 1) * std::numeric_limits<double>::infinity();
      case 2: return (Bool() ? -1 : 1) * std::numeric_limits<double>::denorm_min() * Byte();
      case 3: return (Bool() ? -1 : 1) * std::numeric_limits<double>::max() / (1 + Byte());
      case 4: return Byte() / 255.0;
      default: return Read<double>();
    }
  }

  // Up to max bytes, as many as are left.
  const std::uint8_t* Take(std::size_t max, std::size_t& taken) {
    taken = max < Remaining() ? max : Remaining();
    const std::uint8_t* at = mData + mPosition;
    mPosition += taken;
    return at;
  }

private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mPosition = 0;
};

}  // namespace fuzz
