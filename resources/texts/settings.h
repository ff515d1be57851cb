/*
 * Holds two sorts of text: default values for settings, such as file names and a style name, and
 * messages for settings or files that cannot be used. The defaults are data, so a changed word
 * changes a value and not just its display. The messages name the thing at fault and then say what
 * is used or passed over instead.
 */
#pragma once

#include "base/resource_text.h"

namespace qorv::Text {

// Defaults of settings
inline constexpr ResourceText DefaultBatchFileName{1142, "batch.txt"};
inline constexpr ResourceText DefaultOutputFileName{1445, "output.txt"};
inline constexpr ResourceText DefaultLsiFileName{1423, "network.lsi"};
inline constexpr ResourceText DefaultFigureStyleName{1463, "Standard"};
inline constexpr ResourceText DefaultFiguresSite{1471, "Survey Site"};
inline constexpr ResourceText DefaultRuntimeText{1278, "Figure"};

// An unusable zone does not stop the project: it goes on with none, and %1 tells which zone was
// meant.
inline constexpr ResourceText ZoneNotUsable{
    1517, "The coordinate zone %1 is unknown, or is not a grid in meters or feet. The project goes on without a zone."};

inline constexpr ResourceText SettingNotKnownCaption{9401, "Project settings"};
// %1 is the setting, %2 the value it holds and %3 the replacement. UserSettingNotKnown takes the
// same order.
inline constexpr ResourceText SettingNotKnown{
    9402, "The project setting %1 holds %2, which it cannot take; %3 is used in its place until it is set again."};
inline constexpr ResourceText UserSettingNotKnownCaption{9403, "User settings"};
inline constexpr ResourceText UserSettingNotKnown{
    9404, "The user setting %1 holds %2, which it cannot take; %3 is used in its place until it is set again."};
// %2 takes one of the three phrases below, article included: "%1 is a folder, not a file".
inline constexpr ResourceText UserFileNotAFile{
    9405, "%1 is %2, not a file, and is passed over. Move it away, or name another file."};
inline constexpr ResourceText FileIsAFolder{9406, "a folder"};
inline constexpr ResourceText FileIsADeviceOrAPipe{9407, "a device or a pipe"};
inline constexpr ResourceText FileIsALinkToNothing{9408, "a link that leads nowhere"};
inline constexpr ResourceText UserProfileNotRead{
    9409, "The user settings cannot be read: %1; their defaults are used until they can be."};
// One bad line costs only itself, hence its own text beside UserProfileNotRead, where the defaults
// replace the settings as a whole.
inline constexpr ResourceText UserProfileLineNotRead{
    9411,
    "%1, line %2: \"%3\" is no setting of the form NAME = VALUE in a [section], and is passed over; the other settings "
    "are read, and the line is kept as it stands."};

}  // namespace qorv::Text
