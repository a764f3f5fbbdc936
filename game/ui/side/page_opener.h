#pragma once
// Opens the privacy page rows of TBL_Server. A row holds either an http(s) address, which the
// host opens ("OpenUrl"), or the path of a page shipped in the content folder, which is opened
// as a file:// address of that page in the desktop's browser. Anything else is refused: the
// address never reaches a shell and only the shipped page or the web can open.
#include <functional>
#include <string>
#include <string_view>

namespace Game {

class PageOpener {
 public:
  /// Where a row's address leads: an http(s) address as it is, a shipped page as
  /// "file://<absolute path>" (percent-encoded), or empty when it is refused (logged): an
  /// empty row, another scheme, a path that leaves `contentDir`, or a page that is not there.
  static std::string Resolve(std::string_view address, const std::string& contentDir);

  /// Resolves the Url of TBL_Server row `key` against the running engine's content folder and
  /// opens it. False when the row is missing, refused or the launch failed.
  static bool OpenServerRow(int key);

  /// Opens a resolved address: http(s) through the host, file:// with the desktop's opener
  /// (xdg-open, no shell; nothing starts while PUZZLES_NO_BROWSER is set). Tests replace it.
  static std::function<bool(const std::string& resolved)>& Launcher();
  static bool DefaultLaunch(const std::string& resolved);
};

}  // namespace Game
