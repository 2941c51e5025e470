#pragma once
// What the screen capture programs share: the screen size and language of the run,
// the problems found, and the checks of what a player would see in a state (the
// dialog of the state is open, no raw token or text id shows, no text lies outside
// the screen or needs more room than its box, texts side by side do not run into
// each other), and the writing of each state's picture.
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace capture {

extern int W, H;
extern std::string lang, outDir;
extern std::vector<std::string> problems;
extern int shotNumber;
extern const char* programName;  // names the program in its fatal messages

// The start of a text, cut between letters.
std::string Excerpt(const std::string& text, size_t bytes);
void Problem(const std::string& state, const std::string& what);
void CheckTexts(const std::string& state);
void Frames(int n);
// Lets animations end, checks the state (and that `dialog` is open) and writes its picture.
void Shot(const std::string& state, const std::string& dialog = {});
[[noreturn]] void Unreachable(const std::string& why);
// Reads "PROGRAM WIDTH HEIGHT LANGUAGE OUT_DIR" into the run's settings and empties the
// folder of an earlier run's pictures; false (after the usage line) on a bad command line.
bool ReadCommandLine(int argc, char** argv, const char* program);

}  // namespace capture
