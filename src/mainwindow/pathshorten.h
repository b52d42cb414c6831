#pragma once
// A path made to fit a width, as the pane headers show it: the directories
// after the drive (or the share) give way from the left to "...", then the
// drive itself; the last component always stays whole.

#include <functional>
#include <string>
#include <string_view>

using TTextWidth = std::function<int(std::string_view)>;

std::string ShortenPath(std::string_view path, int maxWidth, const TTextWidth& width);
