// SPDX-License-Identifier: MIT
// GpiBitBlt with four points and BBO_AVERAGE: the source rectangle is
// resampled onto the target rectangle by area. Each target pel covers a
// rectangle of the source (a fraction of a pel when stretching, several pels
// when shrinking) and takes the mean colour of the source over that
// rectangle, each source pel weighted by the part of it that is covered.
// A whole-number stretch therefore gives square blocks of the source's exact
// colours, and a shrink keeps thin lines as lighter lines instead of
// dropping them. Clipped to both bitmaps: source pels outside the source
// bitmap carry no weight, and a target pel that covers none is left alone.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/gpi/stretch_blt.h"

namespace pm {
namespace {

// The source pels that one target pel covers, with their weights.
struct Taps {
  std::uint32_t first = 0;  // index into AxisTaps::weights
  std::uint32_t count = 0;
  std::int32_t source = 0;  // first source pel, in the source bitmap
  std::uint32_t total = 0;  // the weights' sum
};

struct AxisTaps {
  std::int64_t first = 0;  // the first target pel (in the target bitmap) with taps
  std::vector<Taps> pels;
  std::vector<std::uint32_t> weights;
};

struct Span {
  std::int64_t low = 0;
  std::int64_t count = 0;
};

Span Ordered(LONG a, LONG b) {
  const std::int64_t low = std::min<std::int64_t>(a, b);
  return {low, std::max<std::int64_t>(a, b) - low + 1};
}

// In units where a source pel is T long and a target pel S long (the two
// counts over their greatest common divisor), target pel t covers
// [t * S, (t + 1) * S) and source pel s covers [s * T, (s + 1) * T); a
// weight is the length of their overlap.
AxisTaps MapAxis(Span target, std::int64_t targetOrigin, std::int32_t targetSize, Span source,
                 std::int64_t sourceOrigin, std::int32_t sourceSize) {
  AxisTaps axis;
  const std::int64_t common = std::gcd(source.count, target.count);
  const std::int64_t S = source.count / common;
  const std::int64_t T = target.count / common;
  const std::int64_t from = std::max<std::int64_t>(target.low - targetOrigin, 0);
  const std::int64_t to =
      std::min<std::int64_t>(target.low - targetOrigin + target.count, targetSize);
  for (std::int64_t t = from; t < to; ++t) {
    const std::int64_t step = t + targetOrigin - target.low;
    const std::int64_t begin = step * S;
    const std::int64_t end = begin + S;
    Taps taps;
    taps.first = static_cast<std::uint32_t>(axis.weights.size());
    for (std::int64_t s = begin / T; s * T < end; ++s) {
      const std::int64_t inBitmap = source.low - sourceOrigin + s;
      if (inBitmap < 0 || inBitmap >= sourceSize) {
        if (taps.count > 0) break;
        continue;
      }
      const std::int64_t weight = std::min(end, (s + 1) * T) - std::max(begin, s * T);
      if (weight <= 0) continue;
      if (taps.count == 0) taps.source = static_cast<std::int32_t>(inBitmap);
      axis.weights.push_back(static_cast<std::uint32_t>(weight));
      taps.total += static_cast<std::uint32_t>(weight);
      ++taps.count;
    }
    if (taps.count == 0) {
      if (!axis.pels.empty()) break;  // the covered pels are one run
      continue;
    }
    if (axis.pels.empty()) axis.first = t;
    axis.pels.push_back(taps);
  }
  return axis;
}

// The column taps laid out for the row filter: every target column gets the
// same number of taps (the most any has), the missing ones padded with
// weight 0 on a pel inside the source, so the filter runs without branches.
struct ColumnTable {
  std::size_t width = 1;               // taps per target column
  std::vector<std::uint32_t> sources;  // source column of each tap
  std::vector<std::uint32_t> weights;  // its weight, 0 for padding
};

ColumnTable LayOutColumns(const AxisTaps& columns) {
  ColumnTable table;
  for (const Taps& taps : columns.pels)
    table.width = std::max<std::size_t>(table.width, taps.count);
  table.sources.resize(columns.pels.size() * table.width);
  table.weights.resize(columns.pels.size() * table.width, 0);
  for (std::size_t x = 0; x < columns.pels.size(); ++x) {
    const Taps& taps = columns.pels[x];
    for (std::size_t i = 0; i < table.width; ++i) {
      const std::size_t at = x * table.width + i;
      table.sources[at] = static_cast<std::uint32_t>(taps.source) +
                          static_cast<std::uint32_t>(std::min<std::size_t>(i, taps.count - 1));
      if (i < taps.count) table.weights[at] = columns.weights[taps.first + i];
    }
  }
  return table;
}

// One source row's channels weighted along the target's columns: three
// channel sums per target column. channels holds each source pel's red,
// green and blue one after the other.
template <std::size_t Width>
void FilterRowOf(const std::uint32_t* __restrict channels, const ColumnTable& table,
                 std::size_t width, std::uint32_t* __restrict out, std::size_t targetColumns) {
  const std::uint32_t* __restrict sources = table.sources.data();
  const std::uint32_t* __restrict weights = table.weights.data();
  for (std::size_t x = 0; x < targetColumns; ++x) {
    std::uint32_t r = 0;
    std::uint32_t g = 0;
    std::uint32_t b = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t at = x * width + i;
      const std::uint32_t* pel = channels + 3 * static_cast<std::size_t>(sources[at]);
      const std::uint32_t w = weights[at];
      r += pel[0] * w;
      g += pel[1] * w;
      b += pel[2] * w;
    }
    out[3 * x] = r;
    out[3 * x + 1] = g;
    out[3 * x + 2] = b;
  }
  static_cast<void>(Width);
}

template <std::size_t Width>
void FilterRowFixed(const std::uint32_t* __restrict channels, const ColumnTable& table,
                    std::uint32_t* __restrict out, std::size_t targetColumns) {
  FilterRowOf<Width>(channels, table, Width, out, targetColumns);
}

void FilterRow(const std::vector<std::uint32_t>& channels, const ColumnTable& table,
               std::vector<std::uint32_t>& out, std::size_t targetColumns) {
  out.resize(targetColumns * 3);
  switch (table.width) {
    case 1: FilterRowFixed<1>(channels.data(), table, out.data(), targetColumns); break;
    case 2: FilterRowFixed<2>(channels.data(), table, out.data(), targetColumns); break;
    case 3: FilterRowFixed<3>(channels.data(), table, out.data(), targetColumns); break;
    case 4: FilterRowFixed<4>(channels.data(), table, out.data(), targetColumns); break;
    default: FilterRowOf<0>(channels.data(), table, table.width, out.data(), targetColumns); break;
  }
}

// The colour of a source pel as 0x00RRGGBB.
std::uint32_t PelColour(const Bitmap& source, std::size_t at) {
  if (!source.Indexed()) return source.rgb[at];
  const std::uint8_t index = source.indices[at];
  return index < source.palette.size() ? source.palette[index] : 0;
}

// The channels of one row of the source: red, green, blue per pel.
void RowChannels(const Bitmap& source, std::int32_t row, std::vector<std::uint32_t>& channels) {
  const std::size_t width = static_cast<std::size_t>(source.width);
  const std::size_t at = static_cast<std::size_t>(row) * width;
  channels.resize(width * 3);
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint32_t colour = PelColour(source, at + x);
    channels[3 * x] = colour >> 16 & 0xFF;
    channels[3 * x + 1] = colour >> 8 & 0xFF;
    channels[3 * x + 2] = colour & 0xFF;
  }
}

// Marks a source row whose covered pels are all one colour.
constexpr std::int64_t kMixed = -1;

// The one colour of the covered pels of a source row, or kMixed.
std::int64_t RowColour(const Bitmap& source, std::int32_t row, std::size_t from, std::size_t to) {
  const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(source.width);
  if (source.Indexed()) {
    const std::uint8_t* pels = source.indices.data() + at;
    for (std::size_t x = from + 1; x < to; ++x)
      if (pels[x] != pels[from]) return kMixed;
  } else {
    const std::uint32_t* pels = source.rgb.data() + at;
    for (std::size_t x = from + 1; x < to; ++x)
      if (pels[x] != pels[from]) return kMixed;
  }
  return PelColour(source, at + from);
}

// Keeps the filtered rows of the last few source rows: neighbouring target
// rows share source rows. A row of one colour is filtered without reading
// its pels again, and says its colour.
class FilteredRows {
 public:
  FilteredRows(const Bitmap& source, const AxisTaps& columns, std::size_t slots)
      : source_(source),
        table_(LayOutColumns(columns)),
        targetColumns_(columns.pels.size()),
        rows_(slots),
        which_(slots, -1),
        colour_(slots, kMixed) {
    const Taps& first = columns.pels.front();
    const Taps& last = columns.pels.back();
    from_ = static_cast<std::size_t>(first.source);
    to_ = static_cast<std::size_t>(last.source) + last.count;
    for (const Taps& taps : columns.pels) totals_.push_back(taps.total);
  }

  const std::vector<std::uint32_t>& Row(std::int32_t sourceRow) {
    const std::size_t slot = Slot(sourceRow);
    if (which_[slot] != sourceRow) {
      colour_[slot] = RowColour(source_, sourceRow, from_, to_);
      std::vector<std::uint32_t>& out = rows_[slot];
      if (colour_[slot] == kMixed) {
        RowChannels(source_, sourceRow, channels_);
        FilterRow(channels_, table_, out, targetColumns_);
      } else {
        const auto colour = static_cast<std::uint32_t>(colour_[slot]);
        const std::uint32_t r = colour >> 16 & 0xFF;
        const std::uint32_t g = colour >> 8 & 0xFF;
        const std::uint32_t b = colour & 0xFF;
        out.resize(targetColumns_ * 3);
        for (std::size_t x = 0; x < targetColumns_; ++x) {
          out[3 * x] = r * totals_[x];
          out[3 * x + 1] = g * totals_[x];
          out[3 * x + 2] = b * totals_[x];
        }
      }
      which_[slot] = sourceRow;
    }
    return rows_[slot];
  }

  // The one colour of a source row filtered last by Row, or kMixed.
  std::int64_t Colour(std::int32_t sourceRow) const { return colour_[Slot(sourceRow)]; }

 private:
  std::size_t Slot(std::int32_t sourceRow) const {
    return static_cast<std::size_t>(sourceRow) % rows_.size();
  }

  const Bitmap& source_;
  ColumnTable table_;
  std::size_t targetColumns_;
  std::size_t from_ = 0;  // the covered source columns, from..to-1
  std::size_t to_ = 0;
  std::vector<std::uint32_t> totals_;  // each target column's weights' sum
  std::vector<std::vector<std::uint32_t>> rows_;
  std::vector<std::int32_t> which_;
  std::vector<std::int64_t> colour_;
  std::vector<std::uint32_t> channels_;
};

// Each column's mean colour from its three channel sums and the reciprocal
// of its weights' sum.
template <typename Sum>
void MeanColours(const Sum* sums, const std::vector<double>& scales,
                 std::vector<std::uint32_t>& colours) {
  for (std::size_t x = 0; x < colours.size(); ++x) {
    const double scale = scales[x];
    const auto mean = [&](std::size_t channel) {
      // The sums are never negative, so adding a half and truncating rounds to nearest.
      // NOLINTNEXTLINE(bugprone-incorrect-roundings)
      return static_cast<std::uint32_t>(double(sums[3 * x + channel]) * scale + 0.5);
    };
    colours[x] = mean(0) << 16 | mean(1) << 8 | mean(2);
  }
}

// The rows of the target, each from the filtered source rows it covers.
template <typename Sum>
void AverageRows(Bitmap& target, const Bitmap& source, const AxisTaps& columns,
                 const AxisTaps& rows) {
  std::size_t mostRows = 1;
  for (const Taps& taps : rows.pels) mostRows = std::max<std::size_t>(mostRows, taps.count);
  FilteredRows filtered(source, columns, mostRows + 1);
  std::vector<Sum> sums(columns.pels.size() * 3);
  std::vector<std::uint32_t> colours(columns.pels.size());
  // Each column's reciprocal of its weights' sum times the row's; rows of
  // the same weights' sum share them.
  std::vector<double> scales(columns.pels.size());
  std::uint32_t scaledFor = 0;
  for (std::size_t y = 0; y < rows.pels.size(); ++y) {
    const Taps& taps = rows.pels[y];
    // A target row over source rows all of one colour is that colour.
    std::int64_t same = kMixed;
    for (std::uint32_t i = 0; i < taps.count; ++i) {
      const std::int32_t sourceRow = taps.source + static_cast<std::int32_t>(i);
      filtered.Row(sourceRow);
      const std::int64_t colour = filtered.Colour(sourceRow);
      same = i == 0 || colour == same ? colour : kMixed;
    }
    if (same != kMixed) {
      std::fill(colours.begin(), colours.end(), static_cast<std::uint32_t>(same));
    } else {
      Sum* __restrict out = sums.data();
      for (std::uint32_t i = 0; i < taps.count; ++i) {
        const std::vector<std::uint32_t>& row =
            filtered.Row(taps.source + static_cast<std::int32_t>(i));
        const Sum w = static_cast<Sum>(rows.weights[taps.first + i]);
        const std::uint32_t* __restrict in = row.data();
        if (i == 0) {
          for (std::size_t c = 0; c < sums.size(); ++c) out[c] = static_cast<Sum>(in[c]) * w;
        } else {
          for (std::size_t c = 0; c < sums.size(); ++c) out[c] += static_cast<Sum>(in[c]) * w;
        }
      }
      // Dividing by the weights' sum through its reciprocal: exact for every
      // whole mean (a block of one colour keeps it) and within rounding else.
      if (taps.total != scaledFor) {
        for (std::size_t x = 0; x < columns.pels.size(); ++x)
          scales[x] = 1.0 / (double(columns.pels[x].total) * double(taps.total));
        scaledFor = taps.total;
      }
      MeanColours(sums.data(), scales, colours);
    }
    const std::size_t at = static_cast<std::size_t>(rows.first + static_cast<std::int64_t>(y)) *
                               static_cast<std::size_t>(target.width) +
                           static_cast<std::size_t>(columns.first);
    if (!target.Indexed()) {
      std::copy(colours.begin(), colours.end(),
                target.rgb.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      for (std::size_t x = 0; x < colours.size(); ++x)
        target.indices[at + x] = NearestIndex(target.palette, colours[x]);
    }
  }
}

// Sums weights of up to 2^16 * 2^16 units of 255 fit 64 bits with room.
constexpr std::int64_t kLargestSpan = 65536;

}  // namespace

bool AverageCopy(Bitmap& target, const PresentationSpace& targetPS, const Bitmap& source,
                 const PresentationSpace& sourcePS, const POINTL* points) {
  const Span targetX = Ordered(points[0].x, points[1].x);
  const Span targetY = Ordered(points[0].y, points[1].y);
  const Span sourceX = Ordered(points[2].x, points[3].x);
  const Span sourceY = Ordered(points[2].y, points[3].y);
  for (const Span& span : {targetX, targetY, sourceX, sourceY})
    if (span.count > kLargestSpan) return false;
  // A whole-number stretch averages nothing: each target pel lies within one
  // source pel, as the plain stretch gives it.
  if (targetX.count % sourceX.count == 0 && targetY.count % sourceY.count == 0) {
    MappedPlane unused;
    StretchCopy(target, targetPS, source, sourcePS, unused, points);
    return true;
  }
  const AxisTaps columns =
      MapAxis(targetX, targetPS.origin.x, target.width, sourceX, sourcePS.origin.x, source.width);
  const AxisTaps rows =
      MapAxis(targetY, targetPS.origin.y, target.height, sourceY, sourcePS.origin.y, source.height);
  if (columns.pels.empty() || rows.pels.empty()) return true;
  if (target.widensForColours && target.Indexed()) WidenToRGB(target);

  // Sums as narrow as the largest possible one allows.
  std::uint64_t largest = 255;
  for (const AxisTaps* axis : {&columns, &rows}) {
    std::uint32_t most = 0;
    for (const Taps& taps : axis->pels) most = std::max(most, taps.total);
    largest *= most;
  }
  // Below 2^24 every sum is an exact float, and floats go four or eight at
  // a time.
  if (largest < (std::uint64_t{1} << 24))
    AverageRows<float>(target, source, columns, rows);
  else if (largest <= UINT32_MAX)
    AverageRows<std::uint32_t>(target, source, columns, rows);
  else
    AverageRows<std::uint64_t>(target, source, columns, rows);
  target.Touch();
  return true;
}

}  // namespace pm
