// The SHX shape-byte interpreter. One command loop serves both measuring (a sink that
// only adds up horizontal travel) and stroking (a sink that moves a pen and records the
// points it draws through).
#include "shx_interpreter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "rezarizede/detail/double2.h"
#include "shx_arc.h"
#include "shx_stroke_output.h"

// Arcs are stroked by a function of their own that the command loop calls: inlined, its
// size would make the compiler keep the loop's pen in memory.
#if defined(__GNUC__) || defined(__clang__)
#define REZARIZEDE_OUT_OF_LINE __attribute__((noinline))
#else
#define REZARIZEDE_OUT_OF_LINE
#endif

namespace rezarizede {
namespace detail {

namespace {

// Unit offsets of the sixteen vector directions, counter-clockwise from east, on the
// square with corners (+-1, +-1).
constexpr float kUnitX[16] = {1.0f,  1.0f,  1.0f,  0.5f,  0.0f, -0.5f, -1.0f, -1.0f,
                              -1.0f, -1.0f, -1.0f, -0.5f, 0.0f, 0.5f,  1.0f,  1.0f};
constexpr float kUnitY[16] = {0.0f, 0.5f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  0.5f,
                              0.0f, -0.5f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -0.5f};

constexpr int kStackDepth = 4;
// A font whose shapes call one another cannot recurse for ever; real fonts nest a
// character and its accent, rarely more.
constexpr int kMaxSubshapeDepth = 8;
// Commands interpreted per character, subshapes included (a command of codes 9 and 13
// counts once per pair or triple). Subshapes could otherwise multiply the work of a
// malformed font exponentially; a well-formed shape has at most 2000 bytes.
constexpr int kMaxCommandsPerCharacter = 16384;

// A byte as two's complement: one sign-extending load (every compiler we build with
// converts out-of-range values to signed types modulo 2^8, as C++20 requires).
inline int signedByte(unsigned char b) noexcept { return static_cast<std::int8_t>(b); }

// The grammar of the shape commands: how many parameter bytes follow each command code.
// Codes 16 and up are vector bytes (no parameters), and so are 15 and, as a command, 14
// (its parameter is the whole next command). Three codes take a variable number: a
// subshape number (code 7: one byte in a text font, two in an ideograph font, seven in the
// extended form that starts with a 0), and the lists of codes 9 (pairs) and 13 (triples),
// which run up to a closing 0, 0.
constexpr int kSubshapeNumber = -1;
constexpr int kPairList = -2;
constexpr int kTripleList = -3;
constexpr int kParameterBytes[16] = {
    0,                // 0 end of shape
    0,                // 1 pen down
    0,                // 2 pen up
    1,                // 3 divide the scale by n
    1,                // 4 multiply the scale by n
    0,                // 5 save the position
    0,                // 6 restore the position
    kSubshapeNumber,  // 7 subshape
    2,                // 8 move by dx, dy
    kPairList,        // 9 moves by dx, dy up to 0, 0
    2,                // 10 octant arc: radius, direction
    5,                // 11 fractional arc: start, end, radius high, low, direction
    3,                // 12 bulge arc: dx, dy, bulge
    kTripleList,      // 13 bulge arcs up to 0, 0
    0,                // 14 skip the next command (taken as a whole)
    0,                // 15 a vector byte of length 0
};

inline int parameterBytes(unsigned char code) noexcept {
  return code < 16 ? kParameterBytes[code] : 0;
}

// Measuring: the running width W, W = float(W + dx * S) for every move.
class MeasureSink {
 public:
  struct Mark {
    float width;
  };

  Mark mark() const noexcept { return Mark{width_}; }
  void reset(Mark m) noexcept { width_ = m.width; }
  void pen(unsigned /*restart*/, unsigned /*down*/) noexcept {}
  void move(double dx, double /*dy*/, float scale) noexcept {
    width_ = static_cast<float>(width_ + dx * scale);
  }
  void arc(const Arc& a, float scale) noexcept {
    width_ = static_cast<float>(width_ + a.endX * scale);
  }
  float width() const noexcept { return width_; }

 private:
  float width_ = 0.0f;
};

// A pen position in output units.
struct Pen {
  float x;
  float y;
};

// Strokes an arc from the pen position `from` and returns where it ends. Every point is
// placed from the arc's start, so rounding does not accumulate along it, at least one
// every 11.25 degrees; the end is placed as a move by (endX, endY) would place it.
// Everything is passed by value, so that the caller's pen, which it inlines everything
// else for, stays in its registers.
REZARIZEDE_OUT_OF_LINE Pen strokeArc(const Arc& a, Pen from, bool down, float xScale, float yScale,
                                     float scale, StrokeOutput& out) {
  if (down) {
    const int n = arcSteps(a);
    for (int i = 1; i < n; ++i) {
      double c = 0.0;
      double s = 0.0;
      unitAt(a.startDegrees + a.sweepDegrees * i / n, c, s);
      const double ox = a.centreX + a.radius * c;
      const double oy = a.centreY + a.radius * s;
      out.addPoint(static_cast<float>((ox * xScale) * scale + from.x),
                   static_cast<float>((oy * yScale) * scale + from.y));
    }
  }
  const Pen end{static_cast<float>((a.endX * xScale) * scale + from.x),
                static_cast<float>((a.endY * yScale) * scale + from.y)};
  if (down) {
    out.addPoint(end.x, end.y);
  }
  return end;
}

// The stroking pen, x and y as one value: the same float arithmetic on both lanes, so
// that the compiler keeps one copy of the pen rather than a pair for the points it
// writes and two scalars beside it.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(REZARIZEDE_PORTABLE_LANES)
class PenPair {
 public:
  PenPair(float x, float y) noexcept : v_(Float2{x, y}) {}
  float x() const noexcept { return v_[0]; }
  float y() const noexcept { return v_[1]; }
  // (x, y) = float((d * scales) * scale + (x, y)), lane by lane.
  void move(Double2 d, Double2 scales, float scale) noexcept {
    const Double2 s = {static_cast<double>(scale), static_cast<double>(scale)};
    v_ = __builtin_convertvector((d * scales) * s + __builtin_convertvector(v_, Double2), Float2);
  }
  void store(float* to) const noexcept { std::memcpy(to, &v_, sizeof v_); }

 private:
  typedef float Float2 __attribute__((vector_size(2 * sizeof(float))));
  Float2 v_;
};
#else
class PenPair {
 public:
  PenPair(float x, float y) noexcept : x_(x), y_(y) {}
  float x() const noexcept { return x_; }
  float y() const noexcept { return y_; }
  void move(Double2 d, Double2 scales, float scale) noexcept {
    x_ = static_cast<float>((lane0(d) * lane0(scales)) * scale + x_);
    y_ = static_cast<float>((lane1(d) * lane1(scales)) * scale + y_);
  }
  void store(float* to) const noexcept {
    to[0] = x_;
    to[1] = y_;
  }

 private:
  float x_;
  float y_;
};
#endif

// Stroking: a pen at (x, y) in output units; x = float((dx * xScale) * S + x).
class StrokeSink {
 public:
  struct Mark {
    float x;
    float y;
  };

  StrokeSink(float x, float y, float xScale, float yScale, StrokeOutput& out) noexcept
      : pen_(x, y),
        scales_(make2(static_cast<double>(xScale), static_cast<double>(yScale))),
        out_(out),
        cursor_(out.cursor()) {}

  Mark mark() const noexcept { return Mark{pen_.x(), pen_.y()}; }
  // Moves the pen without drawing, whatever its state.
  void reset(Mark m) noexcept { pen_ = PenPair(m.x, m.y); }
  // Pen down (down == 1), pen up (down == 0), or pen up and straight away down again
  // (restart == 1), which starts a new polyline where the pen is. No branch depends on
  // which: the order of pen commands and moves in a font is as good as random to the
  // processor. The start and its point are written in any case and kept only when real.
  void pen(unsigned restart, unsigned down) {
    const unsigned starts = restart | (down & (down_ ^ 1u));
    down_ = restart | down;
    if (out_.full(cursor_)) {
      cursor_ = out_.flush(cursor_);
    }
    *cursor_.start = out_.startOffset(cursor_);
    cursor_.start += starts;
    pen_.store(cursor_.point);
    cursor_.point += 2 * starts;
  }
  // x = float((dx * xScale) * scale + x), and the same for y; the point is written in
  // any case and kept only when the pen is down.
  void move(double dx, double dy, float scale) {
    pen_.move(make2(dx, dy), scales_, scale);
    if (out_.full(cursor_)) {
      cursor_ = out_.flush(cursor_);
    }
    pen_.store(cursor_.point);
    cursor_.point += 2 * down_;
  }
  void arc(const Arc& a, float scale) {
    out_.setCursor(cursor_);
    const Pen end =
        strokeArc(a, Pen{pen_.x(), pen_.y()}, down_ != 0, static_cast<float>(lane0(scales_)),
                  static_cast<float>(lane1(scales_)), scale, out_);
    cursor_ = out_.cursor();
    pen_ = PenPair(end.x, end.y);
  }
  // Hands the output back, with the pen where the shape left it.
  void close(float& x, float& y) noexcept {
    out_.setCursor(cursor_);
    x = pen_.x();
    y = pen_.y();
  }

 private:
  PenPair pen_;
  Double2 scales_;  // xScale, yScale
  unsigned down_ = 0;
  StrokeOutput& out_;
  // Where this shape writes its points and starts, kept here rather than in the
  // output so that it stays in registers.
  StrokeOutput::Cursor cursor_;
};

// Tracing: a pen in double-precision shape units. What it draws goes to an output policy
// (`start` for a polyline's first point, `point` for every point, both in shape units);
// arcs are cut at the angles strokeArc uses.
template <class Out>
class TraceSink {
 public:
  struct Mark {
    double x;
    double y;
  };

  explicit TraceSink(Out& out) noexcept : out_(out) {}

  Mark mark() const noexcept { return Mark{x_, y_}; }
  void reset(Mark m) noexcept {
    x_ = m.x;
    y_ = m.y;
  }
  void pen(unsigned restart, unsigned down) {
    const bool starts = (restart | (down & (down_ ^ 1u))) != 0;
    down_ = restart | down;
    if (starts) {
      out_.start(x_, y_);
    }
  }
  void move(double dx, double dy, float scale) {
    x_ += dx * scale;
    y_ += dy * scale;
    if (down_ != 0) {
      out_.point(x_, y_);
    }
  }
  void arc(const Arc& a, float scale) {
    const double fromX = x_;
    const double fromY = y_;
    if (down_ != 0) {
      const int n = arcSteps(a);
      for (int i = 1; i < n; ++i) {
        double c = 0.0;
        double s = 0.0;
        unitAt(a.startDegrees + a.sweepDegrees * i / n, c, s);
        out_.point((a.centreX + a.radius * c) * scale + fromX,
                   (a.centreY + a.radius * s) * scale + fromY);
      }
    }
    x_ = a.endX * scale + fromX;
    y_ = a.endY * scale + fromY;
    if (down_ != 0) {
      out_.point(x_, y_);
    }
  }
  TracePoint end() const noexcept { return TracePoint{x_, y_}; }

 private:
  double x_ = 0.0;
  double y_ = 0.0;
  unsigned down_ = 0;
  Out& out_;
};

// Tracing outputs: shape-unit points into vectors, nothing, or points placed by a frame.
struct RecordTrace {
  std::vector<TracePoint>& points;
  std::vector<int>& starts;
  void start(double x, double y) {
    starts.push_back(static_cast<int>(points.size()));
    points.push_back(TracePoint{x, y});
  }
  void point(double x, double y) { points.push_back(TracePoint{x, y}); }
};

struct NoTrace {
  void start(double, double) noexcept {}
  void point(double, double) noexcept {}
};

struct PlaceTrace {
  const TraceFrame& f;
  TracePlacement& p;
  void start(double u, double v) {
    if (p.points != nullptr) {
      p.starts->push_back(static_cast<int>(p.points->size()) - p.startBase);
    }
    ++p.polylines;
    point(u, v);
  }
  void point(double u, double v) {
    double x;
    double y;
    double xs;
    double ys;
    if (f.alongX) {
      // Horizontal text: x from u alone, y from v alone, and the shear keeps y. The same
      // sums as the general case with its zero terms left out.
      x = f.ox + f.a00 * u;
      y = f.oy + f.a11 * v;
      xs = f.sx + (f.b00 * u + f.b01 * v);
      ys = y;
    } else {
      x = f.ox + (f.a00 * u + f.a01 * v);
      y = f.oy + (f.a10 * u + f.a11 * v);
      xs = f.sx + (f.b00 * u + f.b01 * v);
      ys = f.sy + (f.b10 * u + f.b11 * v);
      p.minYs = ys < p.minYs ? ys : p.minYs;
      p.maxYs = ys > p.maxYs ? ys : p.maxYs;
    }
    p.minX = x < p.minX ? x : p.minX;
    p.maxX = x > p.maxX ? x : p.maxX;
    p.minY = y < p.minY ? y : p.minY;
    p.maxY = y > p.maxY ? y : p.maxY;
    p.minXs = xs < p.minXs ? xs : p.minXs;
    p.maxXs = xs > p.maxXs ? xs : p.maxXs;
    ++p.count;
    if (p.points != nullptr) {
      QvGePoint q(xs, ys + f.outY, 0.0);
      if (f.map != nullptr) {
        q.transformBy(*f.map);
      }
      p.points->push_back(q);
    }
  }
};

// One font's shape block as the interpreter reads it: bounds, parameters and the
// commands it steps over without drawing.
class ShapeBytes {
 public:
  explicit ShapeBytes(const ShxFontView& font) noexcept
      : font_(font), block_(font.block), size_(font.size) {}

  std::size_t size() const noexcept { return size_; }
  unsigned char at(std::size_t pos) const noexcept { return block_[pos]; }
  const unsigned char* from(std::size_t pos) const noexcept { return block_ + pos; }
  int sbyte(std::size_t pos) const noexcept { return signedByte(block_[pos]); }
  std::size_t left(std::size_t pos) const noexcept { return size_ - pos; }

  // Each returns the position after what it steps over, or kEnded when the shape ends
  // there instead. Positions go in and out by value, so that the command loop keeps its
  // own in a register.
  static constexpr std::size_t kEnded = static_cast<std::size_t>(-1);
  std::size_t skipName(std::size_t pos) const noexcept;
  std::size_t subshapeTarget(std::size_t pos, std::int32_t& target) const noexcept;
  std::size_t skipCommand(std::size_t pos) const noexcept;

 private:
  std::size_t subshapeNumberBytes(std::size_t pos) const noexcept;
  std::size_t skipList(std::size_t pos, std::size_t itemSize) const noexcept;

  const ShxFontView& font_;
  const unsigned char* block_;
  std::size_t size_;
};

// Walks one character's shape bytes, and the subshapes it calls, within one font's
// shape block. A shape ends at a 0 command, at the end of the block (a command whose
// parameters do not fit is dropped) or when the character's command budget is spent;
// a subshape's end returns to the command after its call.
//
// Subshape calls are kept in a small array rather than on the call stack, and all the
// interpreter's state is local: with nothing of it handed to a function that is not
// inlined, the pen and the scale stay in registers.
template <class Sink>
void interpret(const ShapeBytes& shape, std::size_t start, Sink& sink, bool vertical = false) {
  using Mark = typename Sink::Mark;
  // Where a calling shape goes on when its subshape ends.
  struct Caller {
    std::size_t pos;
    Mark shapeStart;
  };
  float scale = 1.0f;
  Mark stack[kStackDepth] = {};
  int stackSize = 0;
  int commandsLeft = kMaxCommandsPerCharacter;
  auto spend = [&commandsLeft]() noexcept {
    if (commandsLeft == 0) {
      return false;
    }
    --commandsLeft;
    return true;
  };
  Caller callers[kMaxSubshapeDepth];
  int depth = 0;
  std::size_t pos = start;
  // A 6 with nothing saved goes back to where the current shape began.
  Mark shapeStart = sink.mark();
  pos = shape.skipName(pos);
  bool ended = pos == ShapeBytes::kEnded;
  for (;;) {
    if (ended) {
      if (depth == 0) {
        return;
      }
      --depth;
      pos = callers[depth].pos;
      shapeStart = callers[depth].shapeStart;
      ended = false;
    }
    // Once the budget is spent, every shape still open ends here in turn.
    if (pos >= shape.size() || !spend()) {
      ended = true;
      continue;
    }
    const unsigned char code = shape.at(pos++);
    // The commands most shapes are made of come first, as plain tests: the processor
    // guesses a chain of two-way decisions better than one many-way jump when the order
    // of commands is as irregular as in a font. Pen up and down then take one path with
    // no branch on which of them came.
    //
    // A command whose parameters run off the block ends the shape.
    if (code == 8) {
      if (shape.left(pos) < 2) {
        ended = true;
        continue;
      }
      sink.move(shape.sbyte(pos), shape.sbyte(pos + 1), scale);
      pos += 2;
      continue;
    }
    if (code == 1 || code == 2) {
      // A pen up followed straight away by a pen down, which fonts write before nearly
      // every stroke, is one step. Reading the byte after the 2 stays inside the block:
      // at its end the 2 itself is read again.
      const std::size_t peek = pos < shape.size() ? pos : pos - 1;
      const unsigned restart = static_cast<unsigned>(code == 2) &
                               static_cast<unsigned>(shape.at(peek) == 1) &
                               static_cast<unsigned>(commandsLeft > 0);
      commandsLeft -= static_cast<int>(restart);
      pos += restart;
      sink.pen(restart, static_cast<unsigned>(code == 1));
      continue;
    }
    if (code >= 16) {
      float dx = 0.0f;
      float dy = 0.0f;
      decodeVector(code, dx, dy);
      sink.move(dx, dy, scale);
      continue;
    }
    const int fixed = parameterBytes(code);
    if (fixed > 0 && shape.left(pos) < static_cast<std::size_t>(fixed)) {
      ended = true;
      continue;
    }
    switch (code) {
      case 0:
        ended = true;
        break;
      case 3:
      case 4: {
        const unsigned char n = shape.at(pos++);
        // 0 is no factor at all: as a divisor it would make every later coordinate
        // infinite, so the scale stays as it is.
        if (n != 0) {
          scale = static_cast<float>(code == 3 ? static_cast<double>(scale) / n
                                               : static_cast<double>(scale) * n);
        }
        break;
      }
      case 5:
        // Pushing onto a full stack is a font error; the push is dropped.
        if (stackSize < kStackDepth) {
          stack[stackSize++] = sink.mark();
        }
        break;
      case 6:
        sink.reset(stackSize > 0 ? stack[--stackSize] : shapeStart);
        break;
      case 7: {
        // The subshape shares the pen, the scale and the stack; one nested too deep, or
        // whose number the font does not define, draws nothing.
        std::int32_t target = -1;
        const std::size_t next = shape.subshapeTarget(pos, target);
        if (next == ShapeBytes::kEnded) {
          ended = true;
        } else if (target >= 0 && depth < kMaxSubshapeDepth) {
          callers[depth++] = Caller{next, shapeStart};
          shapeStart = sink.mark();
          pos = shape.skipName(static_cast<std::size_t>(target));
          ended = pos == ShapeBytes::kEnded;
        } else {
          pos = next;
        }
        break;
      }
      case 9:
        for (;;) {
          if (shape.left(pos) < 2) {
            ended = true;
            break;
          }
          const int dx = shape.sbyte(pos);
          const int dy = shape.sbyte(pos + 1);
          pos += 2;
          if (dx == 0 && dy == 0) {
            break;
          }
          sink.move(dx, dy, scale);
          if (!spend()) {
            ended = true;
            break;
          }
        }
        break;
      case 10:
        sink.arc(octantArc(shape.at(pos), shape.at(pos + 1)), scale);
        pos += 2;
        break;
      case 11:
        sink.arc(fractionalArc(shape.from(pos)), scale);
        pos += 5;
        break;
      case 12:
      case 13:
        for (;;) {
          if (shape.left(pos) < 2) {
            ended = true;
            break;
          }
          const int dx = shape.sbyte(pos);
          const int dy = shape.sbyte(pos + 1);
          if (code == 13 && dx == 0 && dy == 0) {  // the polyarc's closing pair
            pos += 2;
            break;
          }
          if (shape.left(pos) < 3) {
            ended = true;
            break;
          }
          const int b = shape.sbyte(pos + 2);
          pos += 3;
          if (b == 0 || (dx == 0 && dy == 0)) {
            sink.move(dx, dy, scale);
          } else {
            sink.arc(bulgeArc(dx, dy, b), scale);
          }
          if (code == 12) {
            break;
          }
          if (!spend()) {
            ended = true;
            break;
          }
        }
        break;
      case 14:
        // The command it guards runs in vertical text and is skipped whole otherwise.
        if (!vertical) {
          pos = shape.skipCommand(pos);
          ended = pos == ShapeBytes::kEnded;
        }
        break;
      default: {  // 15, a vector byte of length 0
        float dx = 0.0f;
        float dy = 0.0f;
        decodeVector(code, dx, dy);
        sink.move(dx, dy, scale);
        break;
      }
    }
  }
}

// Steps over the shape's name, a zero-terminated string before its first command. Ends
// the shape when the name runs to the end of the block: the shape has no commands.
std::size_t ShapeBytes::skipName(std::size_t pos) const noexcept {
  if (pos >= size_) {
    return kEnded;
  }
  // Names are short, and a font's names are mostly of one length: a plain scan of the
  // first bytes, then the library's search for longer ones.
  const std::size_t near = size_ - pos < 16 ? size_ : pos + 16;
  for (std::size_t i = pos; i < near; ++i) {
    if (block_[i] == 0) {
      return i + 1;
    }
  }
  if (near == size_) {
    return kEnded;
  }
  const void* end = std::memchr(block_ + near, 0, size_ - near);
  if (end == nullptr) {
    return kEnded;
  }
  return static_cast<std::size_t>(static_cast<const unsigned char*>(end) - block_) + 1;
}

// The parameters of code 7. A text font names a shape by one byte; an ideograph font by
// two, lead byte first, where a lead byte 0 starts the extended form 0, number (2), x, y,
// width, height, whose primitive is not drawn. target is the shape's offset, -1 when the
// font does not define the number. Ends the shape when the parameters run off the block.
std::size_t ShapeBytes::subshapeTarget(std::size_t pos, std::int32_t& target) const noexcept {
  const std::size_t bytes = subshapeNumberBytes(pos);
  if (left(pos) < bytes) {
    return kEnded;
  }
  target = -1;
  if (bytes == 1) {
    target = font_.textShapes[block_[pos]];
  } else if (font_.ideographRows == nullptr) {
    const std::uint32_t number = static_cast<std::uint32_t>(block_[pos]) << 8 | block_[pos + 1];
    target = number < 256 ? font_.textShapes[number]
                          : wideShapeOffset(font_.wideShapes, font_.wideCount, number);
  } else if (bytes == 2) {
    const unsigned char lead = block_[pos];
    const unsigned char trail = block_[pos + 1];
    if (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE) {
      target = font_.ideographRows[trail - 0xA1][lead - 0xA1];
    }
  }
  return pos + bytes;
}

// Length of the subshape number at pos: one byte in a text font (two in one numbered by
// Unicode); in an ideograph font two (lead byte, trail byte), or seven for the extended
// form whose first byte is 0.
std::size_t ShapeBytes::subshapeNumberBytes(std::size_t pos) const noexcept {
  if (font_.ideographRows == nullptr) {
    return font_.unicode ? 2 : 1;
  }
  return pos < size_ && block_[pos] == 0 ? 7 : 2;
}

// Steps over one whole command with all its parameter bytes. Ends the shape instead when
// the command is the end byte (a 14 cannot guard the end of a shape) or its parameters
// run off the block.
std::size_t ShapeBytes::skipCommand(std::size_t pos) const noexcept {
  for (;;) {
    if (pos >= size_) {
      return kEnded;
    }
    const unsigned char code = block_[pos++];
    if (code == 0) {
      return kEnded;
    }
    if (code == 14) {
      continue;  // guards the next command, which goes with it
    }
    const int bytes = parameterBytes(code);
    if (bytes == kPairList) {
      return skipList(pos, 2);
    }
    if (bytes == kTripleList) {
      return skipList(pos, 3);
    }
    const std::size_t params =
        bytes == kSubshapeNumber ? subshapeNumberBytes(pos) : static_cast<std::size_t>(bytes);
    if (left(pos) < params) {
      return kEnded;
    }
    return pos + params;
  }
}

// Pairs (codes 9) or triples (code 13) up to and including the closing 0, 0.
std::size_t ShapeBytes::skipList(std::size_t pos, std::size_t itemSize) const noexcept {
  for (;;) {
    if (left(pos) < 2) {
      return kEnded;
    }
    if (block_[pos] == 0 && block_[pos + 1] == 0) {
      return pos + 2;
    }
    if (left(pos) < itemSize) {
      return kEnded;
    }
    pos += itemSize;
  }
}

}  // namespace

void decodeVector(unsigned char code, float& dx, float& dy) noexcept {
  const float length = static_cast<float>(code >> 4);
  dx = kUnitX[code & 15] * length;
  dy = kUnitY[code & 15] * length;
}

float measureShape(const ShxFontView& font, std::size_t start) noexcept {
  MeasureSink sink;
  interpret(ShapeBytes(font), start, sink);
  return sink.width();
}

TracePoint traceShape(const ShxFontView& font, std::size_t start, bool vertical,
                      std::vector<TracePoint>& points, std::vector<int>& starts) {
  RecordTrace out{points, starts};
  TraceSink<RecordTrace> sink(out);
  interpret(ShapeBytes(font), start, sink, vertical);
  return sink.end();
}

TracePoint traceAdvance(const ShxFontView& font, std::size_t start, bool vertical) noexcept {
  NoTrace out;
  TraceSink<NoTrace> sink(out);
  interpret(ShapeBytes(font), start, sink, vertical);
  return sink.end();
}

TracePoint placeShape(const ShxFontView& font, std::size_t start, bool vertical,
                      const TraceFrame& frame, TracePlacement& placement) {
  PlaceTrace out{frame, placement};
  TraceSink<PlaceTrace> sink(out);
  interpret(ShapeBytes(font), start, sink, vertical);
  return sink.end();
}

void strokeShape(const ShxFontView& font, std::size_t start, float& x, float& y, float xScale,
                 float yScale, StrokeOutput& out) {
  StrokeSink sink(x, y, xScale, yScale, out);
  interpret(ShapeBytes(font), start, sink);
  sink.close(x, y);
}

}  // namespace detail
}  // namespace rezarizede
