// The statistics every figure of the document is made of.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

namespace dw {

// Rounds half away from zero to `decimals` places.
inline double round_to(double x, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(x * scale) / scale;
}

inline double share(double part, double whole) { return whole > 0 ? part / whole : 0.0; }

// The usual median: the mean of the two middle values for an even count; 0 for no values.
template <typename T>
double median(std::vector<T> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? double(v[n / 2]) : (double(v[n / 2 - 1]) + double(v[n / 2])) / 2.0;
}

// The lower of the two middle values for an even count, for figures that must stay whole.
template <typename T>
T lower_median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[(v.size() - 1) / 2];
}

// "Nine in ten": the value at position floor(0.9 x count) of the ascending list.
template <typename T>
T nine_in_ten(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(std::floor(0.9 * double(v.size()))))];
}

}  // namespace dw
