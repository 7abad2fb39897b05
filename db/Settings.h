#pragma once
// Settings of the library that do not live in the database. They are read from
// the environment or from a configuration file outside the repository:
//   $ZAMPO_CONFIG, else $XDG_CONFIG_HOME/zampo/zampo.conf (~/.config/zampo/zampo.conf),
//   else /etc/zampo/zampo.conf; INI format.
//
//   setting               variable                  file key
//   role password         ZAMPO_ROLE_PASSWORD       [database] role_password
//   secondary user        ZAMPO_THREADS_USER        [secondary] user
//   secondary password    ZAMPO_THREADS_PASSWORD    [secondary] password
//
// Values are never logged nor shown.

#include <QString>

namespace settings {

QString value(const char *environmentName, const QString &fileKey);
QString rolePassword();

} // namespace settings
