#pragma once
// The one place where the Windows services the suite was built around are mapped
// onto Linux. Each mapping can be overridden by an environment variable so that
// support staff (and tests) can point it elsewhere:
//
//   Windows                      Linux                              override
//   ClientName (RDP client)      the ClientName variable, as is     ClientName
//   computer name (15 chars)     host name, cut at 15 characters    ZAMPO_COMPUTER_NAME
//   user's temporary folder      $TMPDIR, else /tmp                 TMPDIR
//   (the readers' settings,      the account's state folder:        XDG_STATE_HOME
//    per user on Windows)         $XDG_STATE_HOME, else ~/.local/state
//   the Windows user name        the account the process runs as    USER, LOGNAME
//                                 (from the password database)
//   host executable's folder     folder of /proc/self/exe           ZAMPO_HOST_DIR
//   "C:\TEMP\"                   the user's temporary folder        TMPDIR
//   "PRN", "LPT1".."LPT4"        /dev/usb/lp0.. (PRN = LPT1)        ZAMPO_DEVICE_LPT1 ...
//   "COM1".."COM256"             /dev/ttyS0..                       ZAMPO_DEVICE_COM1 ...
//     (a USB reader on /dev/ttyUSB0 that the plant calls "COM5":
//      ZAMPO_DEVICE_COM5=/dev/ttyUSB0; a path or a bare name such as "ttyUSB0"
//      may also be stored as the port itself)
//   "C:\Work\Erro.wav"           sounds/erro.wav beside the host    ZAMPO_ERROR_SOUND
//
// Replaying an operator session (zampo-host --script) fixes the clocks with
// ZAMPO_FIXED_NOW ("yyyy-MM-dd HH:mm:ss"): the server's and the local clock.
//
// Nothing here touches the database or widgets.

#include <QDateTime>
#include <QString>

namespace platform {

QString clientName();           // the ClientName variable, empty when not set
QString computerName();         // upper case as the system gives it, at most 15 characters
QString userTempFolder();       // with a trailing separator
QString hostExecutableFolder(); // with a trailing separator
// The account's own folder for what it keeps between sessions: $XDG_STATE_HOME,
// else ~/.local/state; with a trailing separator. Not created here.
QString userStateFolder();
// The operating-system account the process runs as: its name in the password
// database, else $USER or $LOGNAME, else the numeric user id. Never empty.
QString accountName();
// Makes `folder` usable by this account alone: created with mode 0700 (missing
// parents too), or, when it is already there, a real folder (never a symbolic
// link) owned by this account, its mode narrowed to 0700. False when it is
// someone else's, is not a folder or cannot be made; nothing is followed then.
bool privateFolder(const QString &folder);
// A Windows device name ("LPT1", "COM3", "PRN"; any case) as a Linux device path,
// or an empty text when the name is not one of them.
QString deviceForWindowsName(const QString &name);
QString errorSoundFile();
// The fixed moment of a replayed session, or an invalid date-time.
QDateTime fixedNow();

} // namespace platform
