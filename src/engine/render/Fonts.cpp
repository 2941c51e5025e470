/*
 * Opens fonts on demand and breaks text into measured lines. Get starts SDL_ttf on first use,
 * reads the font file into memory and opens it at the wanted size; Layout and LineSkip go through
 * Get. One static state holds files, opened fonts and reported errors, and failures are remembered
 * there as well, so a missing font costs one attempt. Open fonts read from the stored file bytes,
 * so fonts must be closed before the files are dropped.
 */
#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"

namespace engine {
namespace {

struct FontFile {
  std::vector<char> bytes;  // TTF_OpenFontRW reads from here for the font's lifetime
  bool syntheticBold = false;
};

// A null pointer in either map records a failed attempt. The destructor body closes the fonts
// before the members are destroyed, so the file bytes outlive their readers.
struct FontState {
  bool initTried = false;
  bool ready = false;
  std::map<std::string, std::unique_ptr<FontFile>> files;  // by resolved path ("" entry = failed)
  std::map<std::tuple<std::string, bool, int>, TTF_Font*> fonts;
  std::set<std::string> reported;
  ~FontState() {
    for (auto& [k, f] : fonts)
      if (f) TTF_CloseFont(f);
    // Frees FreeType and HarfBuzz state too, so leak checks see a clean exit.
    while (TTF_WasInit() > 0) TTF_Quit();
  }
};

FontState& F() {
  // No reset: a cache keyed by file and size, valid across resets.
  static FontState s;
  return s;
}

// A failed start is not tried again until Shutdown clears the flags. SDL_ttf already started
// elsewhere counts as ready.
bool EnsureTtf() {
  auto& s = F();
  if (!s.initTried) {
    s.initTried = true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      Log::Error(std::string("Fonts: SDL_ttf could not start: ") + TTF_GetError());
      return false;
    }
    s.ready = true;
  }
  return s.ready;
}

// The set insertion succeeds just the first time a key is seen, which is what limits the log to
// one message.
void ReportOnce(const std::string& key, const std::string& message) {
  if (F().reported.insert(key).second) Log::Error(message);
}

// The returned pointer belongs to the map and stays valid until Shutdown, because the map holds
// the FontFile through a unique_ptr.
FontFile* LoadFile(const std::string& relPath) {
  auto& s = F();
  if (auto it = s.files.find(relPath); it != s.files.end()) return it->second.get();
  std::unique_ptr<FontFile> file;
  auto full = AssetDatabase::FullPath(relPath);
  if (full) {
    // Opening at the end makes tellg give the file size, which is why the position goes back to 0
    // before reading.
    std::ifstream in(*full, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    // Empty files and files of 64 MiB or more are refused like unreadable ones.
    if (size > 0 && size < (64 << 20)) {
      file = std::make_unique<FontFile>();
      file->bytes.resize(static_cast<size_t>(size));
      in.seekg(0);
      if (!in.read(file->bytes.data(), size)) file.reset();
    }
  }
  if (!file) ReportOnce(relPath, "Fonts: cannot read font \"" + Log::Neutralize(relPath) + "\"");
  FontFile* raw = file.get();
  s.files[relPath] = std::move(file);
  return raw;
}

// "fonts/X.ttf" in bold is "fonts/X-Bold.ttf" when that file exists.
std::string BoldVariant(const std::string& path) {
  auto dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  std::string bold = path.substr(0, dot) + "-Bold" + path.substr(dot);
  return AssetDatabase::Exists(bold) ? bold : std::string();
}

// The lead byte gives the length: 0xC3 shifted right by 5 is 6, so two bytes. A byte that cannot
// lead counts as one, so callers move forward even through malformed UTF-8, and the end is capped
// for a cut-off sequence.
size_t NextCodepoint(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(s.size(), i + len);
}

}  // namespace

TTF_Font* Fonts::Get(const std::string& font, bool bold, int pixelSize) {
  if (!EnsureTtf()) return nullptr;
  // Clamped before the key is built, so sizes 0 and 1 share one font.
  pixelSize = std::clamp(pixelSize, 1, 1024);
  // Both arms yield a temporary string, which the reference keeps alive until the function
  // returns.
  const std::string& name = font.empty() ? std::string(kDefaultFont) : font;
  auto key = std::make_tuple(name, bold, pixelSize);
  auto& s = F();
  if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
  std::string path = name;
  bool synthetic = false;
  if (bold) {
    std::string b = BoldVariant(name);
    // Without a bold file the regular one is opened and SDL_ttf thickens the glyphs.
    if (b.empty()) synthetic = true;
    else path = b;
  }
  TTF_Font* f = nullptr;
  if (FontFile* file = LoadFile(path)) {
    SDL_RWops* rw = SDL_RWFromConstMem(file->bytes.data(), static_cast<int>(file->bytes.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails.
    f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!f) ReportOnce(path + "#open", "Fonts: cannot open font \"" + Log::Neutralize(path) + "\": " + TTF_GetError());
    else if (synthetic) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  // Null is stored too, so a broken font is not reopened on later calls.
  s.fonts[key] = f;
  return f;
}

// Without a font the line height is estimated: size 20 gives 23.4.
float Fonts::LineSkip(const std::string& font, bool bold, int pixelSize) {
  TTF_Font* f = Get(font, bold, pixelSize);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : pixelSize * 1.17f;
}

TextLayoutResult Fonts::Layout(std::string_view text, const std::string& font, bool bold, int pixelSize,
                               float wrapWidth, float lineSpacing) {
  TextLayoutResult r;
  TTF_Font* f = Get(font, bold, pixelSize);
  r.ok = f != nullptr;
  r.lineHeight = LineSkip(font, bold, pixelSize) * (lineSpacing > 0 ? lineSpacing : 1.0f);
  std::string buf;
  // Without a font the width is estimated per code point, so ten characters at size 20 measure
  // 110. The text is copied to buf because SDL_ttf needs a terminated string and a view has no
  // terminator.
  auto measure = [&](std::string_view s) -> float {
    if (s.empty()) return 0;
    if (!f) {
      size_t n = 0;
      for (size_t i = 0; i < s.size(); i = NextCodepoint(s, i)) ++n;
      return static_cast<float>(n) * pixelSize * 0.55f;
    }
    buf.assign(s);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, buf.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  };
  // Trailing blanks are dropped before measuring, so they affect neither the widths nor the
  // aligned position of a line.
  auto push = [&](std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    float w = measure(line);
    r.widths.push_back(w);
    r.width = std::max(r.width, w);
    r.lines.push_back(std::move(line));
  };

  size_t start = 0;
  // One pass per paragraph. Empty text still yields one empty line, and a final line feed adds an
  // empty last line.
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (wrapWidth <= 0 || measure(para) <= wrapWidth) {
      push(std::string(para));
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        // Next word with the blanks before it.
        size_t wordStart = i;
        while (i < para.size() && para[i] == ' ') ++i;
        while (i < para.size() && para[i] != ' ') i = NextCodepoint(para, i);
        std::string_view piece = para.substr(wordStart, i - wordStart);
        std::string candidate = line + std::string(piece);
        // The blanks before a word are kept while it joins the line and dropped when it starts a
        // new one. With room for three characters, "aa bb" becomes "aa" and "bb".
        if (measure(candidate) <= wrapWidth) {
          line = std::move(candidate);
          continue;
        }
        std::string_view word = piece;
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        if (!line.empty()) {
          push(line);
          line.clear();
        }
        // A word wider than the line is broken between characters.
        while (!word.empty() && measure(word) > wrapWidth) {
          // Starts after the first character, so a piece is never empty and the loop ends even
          // when one character is wider than the line.
          size_t cut = NextCodepoint(word, 0);
          while (cut < word.size()) {
            size_t next = NextCodepoint(word, cut);
            if (measure(word.substr(0, next)) > wrapWidth) break;
            cut = next;
          }
          push(std::string(word.substr(0, cut)));
          word.remove_prefix(cut);
        }
        // The rest of the word opens the next line, and following words may still join it.
        line = std::string(word);
      }
      push(line);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  r.height = r.lineHeight * static_cast<float>(r.lines.size());
  return r;
}

// Pointers handed out by Get are invalid after this. Fonts close before the file bytes go, and the
// cleared flags let the next Get start SDL_ttf again.
void Fonts::Shutdown() {
  auto& s = F();
  for (auto& [k, f] : s.fonts)
    if (f) TTF_CloseFont(f);
  s.fonts.clear();
  s.files.clear();
  s.reported.clear();
  while (TTF_WasInit() > 0) TTF_Quit();
  s.initTried = false;
  s.ready = false;
}

}  // namespace engine
