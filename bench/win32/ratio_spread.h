// The median of a benchmark's rounds, and the spread of per-round ratios as
// the benchmarks print it beside a figure.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "median a, b..c of n".
inline std::string Spread(const std::vector<double>& ratios) {
  if (ratios.empty()) return std::string();
  char text[80];
  std::snprintf(text, sizeof text, "median %.2f, %.2f..%.2f of %zu", Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                ratios.size());
  return text;
}

}  // namespace bench
