// Draws Corvo's logo: a raven folded into a "C". The letter is a thick ring open to the right; its
// upper end is the raven's head with an eye and a heavy beak.
// Two 256 px variants, for dark and for light backgrounds, written as PNG files; the build embeds
// them in the program.
//
//   g++ -std=c++20 -O2 tools/logo/make_logo.cpp -o /tmp/make_logo && /tmp/make_logo /work/main
//
// Writes data/logo-dark.png and data/logo-light.png. Shapes are signed
// distance functions sampled 8 x 8 per pixel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kSize = 256;
constexpr double kPi = 3.14159265358979323846;

struct V {
  double x, y;
};
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator*(V a, double s) { return {a.x * s, a.y * s}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double len(V a) { return std::sqrt(dot(a, a)); }
double cross(V a, V b) { return a.x * b.y - a.y * b.x; }

struct RGBA {
  double r, g, b, a;
};
RGBA hex(unsigned v, double a = 1) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}
RGBA mix(RGBA a, RGBA b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Source-over compositing with straight alpha.
RGBA over(RGBA dst, RGBA src) {
  double a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](double s, double d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

// Signed distance to a triangle (negative inside).
double sdTriangle(V p, V a, V b, V c) {
  V e0 = b - a, e1 = c - b, e2 = a - c;
  V v0 = p - a, v1 = p - b, v2 = p - c;
  auto seg = [](V v, V e) {
    double t = std::clamp(dot(v, e) / dot(e, e), 0.0, 1.0);
    return v - e * t;
  };
  V pq0 = seg(v0, e0), pq1 = seg(v1, e1), pq2 = seg(v2, e2);
  double s = cross(e0, e2) < 0 ? -1 : 1;
  double d = std::min({dot(pq0, pq0), dot(pq1, pq1), dot(pq2, pq2)});
  double sg = std::min({s * cross(v0, e0), s * cross(v1, e1), s * cross(v2, e2)});
  return -std::sqrt(d) * (sg > 0 ? 1 : -1);
}

struct Palette {
  RGBA bgTop, bgBottom;   // card gradient
  RGBA markA, markB;      // letter gradient (head to tail)
  RGBA beak;
  RGBA eye;
  RGBA rim;               // thin inner highlight along the card edge
};

// The mark's geometry, in pixels of the 256 grid.
const V kCenter{124, 132};
constexpr double kOuter = 82, kInner = 50;
constexpr double kOpen = 44 * kPi / 180;  // half-angle of the opening on the right

V polar(double r, double ang) { return kCenter + V{std::cos(ang) * r, -std::sin(ang) * r}; }

// The "C": a ring with a wedge removed on the right.
double sdLetter(V p) {
  V q = p - kCenter;
  double ring = std::fabs(len(q) - (kOuter + kInner) / 2) - (kOuter - kInner) / 2;
  // Wedge of the opening: points whose angle from +x lies within +-kOpen.
  V n1{-std::sin(kOpen), -std::cos(kOpen)};  // upper cut line's outward normal (screen y down)
  V n2{-std::sin(kOpen), std::cos(kOpen)};
  double wedge = std::max(dot(q, n1), dot(q, n2));
  return std::max(ring, -wedge);
}

// The beak leaves the upper end of the letter toward the right and slightly down.
double sdBeak(V p) {
  // A raven's heavy wedge of a beak: its base is the outer half of the letter's end.
  V outer = polar(kOuter, kOpen), inner = polar(kInner + 6, kOpen);
  V tip = outer + V{46, 24};
  return sdTriangle(p, outer, tip, inner);
}

double sdEye(V p) { return len(p - polar((kOuter + kInner) / 2 + 2, kOpen + 0.42)) - 7.2; }

// Rounded square covering the whole image (the program rounds the corners itself, but the card
// keeps a faint rim so the edge reads on either background).
RGBA shade(V p, const Palette& pal) {
  double t = std::clamp((p.x + p.y) / (2.0 * kSize), 0.0, 1.0);
  RGBA px = mix(pal.bgTop, pal.bgBottom, t);
  // Soft glow behind the mark.
  double glow = std::exp(-std::pow(len(p - kCenter) / 110.0, 2)) * 0.10;
  px = over(px, RGBA{pal.markA.r, pal.markA.g, pal.markA.b, glow});
  double edge = std::min({p.x, p.y, kSize - p.x, kSize - p.y});
  if (edge < 2.0) px = over(px, pal.rim);

  double letter = std::min(sdLetter(p), sdBeak(p));
  if (letter < 0) {
    // Gradient runs along the letter from the head (upper end) round to the tail.
    V q = p - kCenter;
    double ang = std::atan2(-q.y, q.x);  // -pi..pi, counter-clockwise from +x
    double u = ang - kOpen;
    if (u < 0) u += 2 * kPi;
    double s = std::clamp(u / (2 * kPi - 2 * kOpen), 0.0, 1.0);
    RGBA c = mix(pal.markA, pal.markB, s);
    if (sdBeak(p) < 0 && sdLetter(p) > 0) c = pal.beak;
    px = over(px, c);
    if (sdEye(p) < 0) px = over(px, pal.eye);
  }
  return px;
}

std::vector<unsigned char> render(const Palette& pal) {
  std::vector<unsigned char> img(kSize * kSize * 4);
  constexpr int kSub = 8;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          V p{x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub};
          RGBA c = shade(p, pal);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      unsigned char* o = &img[(y * kSize + x) * 4];
      double n = kSub * kSub;
      o[3] = static_cast<unsigned char>(std::lround(a / n * 255));
      if (a > 0) {
        o[0] = static_cast<unsigned char>(std::lround(std::clamp(r / a, 0.0, 1.0) * 255));
        o[1] = static_cast<unsigned char>(std::lround(std::clamp(g / a, 0.0, 1.0) * 255));
        o[2] = static_cast<unsigned char>(std::lround(std::clamp(b / a, 0.0, 1.0) * 255));
      }
    }
  }
  return img;
}

std::vector<unsigned char> pngBytes(const std::vector<unsigned char>& rgba) {
  std::vector<unsigned char> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<unsigned char>*>(ctx);
        v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
      },
      &out, kSize, kSize, 4, rgba.data(), kSize * 4);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : ".";
  Palette dark{hex(0x2C3550), hex(0x161A24), hex(0x7ABCFF), hex(0xB083F0), hex(0x5B8FE6), hex(0x161A24),
               hex(0xFFFFFF, 0.10)};
  Palette light{hex(0xFFFFFF), hex(0xE3E9F2), hex(0x0969DA), hex(0x8250DF), hex(0x0B2E63), hex(0xFFFFFF),
                hex(0x1B1E24, 0.08)};
  auto darkPng = pngBytes(render(dark));
  auto lightPng = pngBytes(render(light));
  std::ofstream(root + "/data/logo-dark.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(darkPng.data()), std::streamsize(darkPng.size()));
  std::ofstream(root + "/data/logo-light.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(lightPng.data()), std::streamsize(lightPng.size()));
  std::printf("dark %zu bytes, light %zu bytes\n", darkPng.size(), lightPng.size());
  return 0;
}
