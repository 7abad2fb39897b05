#pragma once
// Where and for how long the session black box keeps its recordings: settings
// outside the database (db/Settings.h), read when a session starts.
//
//   setting           variable                file key            default
//   folder            ZAMPO_BLACKBOX_DIR      [blackbox] dir      $XDG_STATE_HOME/zampo/caixa-preta
//                                                                 (~/.local/state/zampo/caixa-preta)
//   days kept         ZAMPO_BLACKBOX_DAYS     [blackbox] days     90
//   size cap (MiB)    ZAMPO_BLACKBOX_MAX_MB   [blackbox] max_mb   256
//
// The folder "off" turns the recording off (zampo-host --replay does, so that a
// replay is not recorded as a session of its own). Any thread.

#include <QString>

namespace blackbox {

struct Settings
{
    bool enabled = true;
    QString folder;
    int days = 90;
    qint64 maxBytes = 256LL * 1024 * 1024;

    static Settings fromEnvironment();
    // The user's state folder's "zampo/caixa-preta".
    static QString defaultFolder();
};

} // namespace blackbox
