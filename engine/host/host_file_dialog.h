#pragma once
// The file dialog the desktop host asks the player with: zenity, else kdialog, started without
// a shell. Opening it blocks until the player answers, so it runs on a worker thread.
#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>

namespace eng {

/// True when a dialog may open: `allowed`, PUZZLES_NO_BROWSER unset, and a display (DISPLAY or
/// WAYLAND_DISPLAY) to open it on.
bool FileDialogAvailable(bool allowed);

/// Asks the player for a PNG or JPEG picture and waits for the answer. Returns the chosen path;
/// empty when the player cancelled or no dialog program could start (logged). While the dialog
/// runs, `child` holds its process id (0 otherwise), so the owner may end that one process.
std::optional<std::string> PickPictureWithDialog(std::atomic<pid_t>& child);

}  // namespace eng
