#pragma once
// Reading written PDF files back with qpdf and poppler's tools, for the tests of the writer and
// of everything that publishes through it. The tools exist in the native build only; tests that
// need them skip under Wine.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pdftest {

inline bool ToolsAvailable() {
#ifdef _WIN32
  return false;
#else
  static int available = -1;
  if (available < 0) {
    available = std::system("qpdf --version >/dev/null 2>&1 && pdftotext -v >/dev/null 2>&1 && "
                            "pdftoppm -v >/dev/null 2>&1 && pdffonts -v >/dev/null 2>&1") == 0;
  }
  return available == 1;
#endif
}

// Output of a command with stderr joined; *status gets its exit status.
inline std::string Run(const std::string& command, int* status = nullptr) {
  std::string output;
#ifndef _WIN32
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int rc = pclose(pipe);
  if (status) *status = rc;
#else
  (void)command;
  if (status) *status = -1;
#endif
  return output;
}

inline std::string Quote(const std::string& path) { return "'" + path + "'"; }

// True when qpdf finds no error and no warning; the report goes to *report.
inline bool QpdfCheck(const std::string& path, std::string* report) {
  int status = 0;
  *report = Run("qpdf --check " + Quote(path), &status);
  return status == 0 && report->find("No syntax or stream encoding errors") != std::string::npos &&
         report->find("WARNING") == std::string::npos;
}

inline int PageCount(const std::string& path) {
  return std::atoi(Run("qpdf --show-npages " + Quote(path)).c_str());
}

// Text of the pages (all when first is 0), in reading order without layout.
inline std::string Text(const std::string& path, int first = 0, int last = 0) {
  std::string range = first ? " -f " + std::to_string(first) + " -l " + std::to_string(last) : "";
  return Run("pdftotext -q -enc UTF-8" + range + " " + Quote(path) + " -");
}

inline std::string Fonts(const std::string& path) { return Run("pdffonts " + Quote(path)); }

// One word as pdftotext places it: box in points, y from the top of the page.
struct Word {
  int page;
  double xMin, yMin, xMax, yMax;
  std::string text;
};

inline std::vector<Word> Words(const std::string& path) {
  std::vector<Word> words;
  std::string html = Run("pdftotext -q -bbox " + Quote(path) + " -");
  int page = 0;
  size_t at = 0;
  size_t nextPage = html.find("<page ");
  while (true) {
    size_t wordAt = html.find("<word ", at);
    if (wordAt == std::string::npos) break;
    while (nextPage != std::string::npos && nextPage < wordAt) {
      ++page;
      nextPage = html.find("<page ", nextPage + 1);
    }
    Word w{page, 0, 0, 0, 0, ""};
    // sscanf measures its whole input; the tag alone keeps a long document linear.
    std::string tag = html.substr(wordAt, html.find('>', wordAt) - wordAt);
    std::sscanf(tag.c_str(), "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                &w.xMin, &w.yMin, &w.xMax, &w.yMax);
    size_t open = html.find('>', wordAt) + 1;
    size_t close = html.find("</word>", open);
    w.text = html.substr(open, close - open);
    words.push_back(w);
    at = close;
  }
  return words;
}

struct PageSize {
  double width, height;
};

inline std::vector<PageSize> PageSizes(const std::string& path) {
  std::vector<PageSize> sizes;
  std::string html = Run("pdftotext -q -bbox " + Quote(path) + " -");
  for (size_t at = html.find("<page "); at != std::string::npos; at = html.find("<page ", at + 1)) {
    PageSize size{0, 0};
    std::string tag = html.substr(at, html.find('>', at) - at);
    std::sscanf(tag.c_str(), "<page width=\"%lf\" height=\"%lf\"", &size.width, &size.height);
    sizes.push_back(size);
  }
  return sizes;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // Pixels inside [x0, x1) x [y0, y1) within tolerance of the colour.
  int Count(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 40) const {
    int n = 0;
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < height; ++y) {
      for (int x = x0 < 0 ? 0 : x0; x < x1 && x < width; ++x) {
        const uint8_t* p = At(x, y);
        if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
            std::abs(p[2] - b) <= tolerance) {
          ++n;
        }
      }
    }
    return n;
  }
};

// Renders one page at dpi dots per inch (72 gives one pixel per point) through pdftoppm.
inline Image Render(const std::string& path, int page, int dpi, const std::string& workPrefix) {
  Image image;
  Run("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
      std::to_string(page) + " -singlefile " + Quote(path) + " " + Quote(workPrefix));
  FILE* f = std::fopen((workPrefix + ".ppm").c_str(), "rb");
  if (!f) return image;
  int maxValue = 0;
  if (std::fscanf(f, "P6 %d %d %d", &image.width, &image.height, &maxValue) == 3) {
    std::fgetc(f);
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    if (std::fread(image.rgb.data(), 1, image.rgb.size(), f) != image.rgb.size()) image.rgb.clear();
  }
  std::fclose(f);
  if (image.rgb.empty()) image.width = image.height = 0;
  return image;
}

}  // namespace pdftest
