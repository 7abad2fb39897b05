# Precompiled headers (ZAMPO_PCH, on by default): the Qt headers that most sources
# include are compiled once and reused, instead of read again by every source.
# Only the build changes: every source still includes what it uses, so a build
# without precompiled headers compiles the same code.
#
# A precompiled header of Qt's widgets is some 200 MB and takes a source's worth of
# time to make, so there are only a few, each shared by the targets whose
# definitions agree with its maker's on what the headers test:
#   zampo_db       the core and SQL headers: zampo_db, zampo_demo, zampo_devices
#   zampo_ecotrace the same with the JSON library, for its own sources
#   zampo_uibase   with the widgets: every library with widgets
#   zampo_pch_test_core / zampo_pch_test_widgets (tests/): with QtTest, for the tests
# A target whose definitions differ where the headers look (a test with
# QT_NETWORK_LIB, say) gets none: the compiler would refuse it and read the text.

# A precompiled header the compiler cannot use is a warning, so that a target that
# no longer agrees with its header's maker shows up in the build.
if(ZAMPO_PCH)
  add_compile_options(-Winvalid-pch)
endif()

set(ZAMPO_PCH_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject>
  <QString> <QStringList> <QVariant>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
set(ZAMPO_PCH_WIDGETS
  <QApplication> <QComboBox> <QDateTimeEdit> <QDialog> <QFrame> <QHBoxLayout> <QHeaderView>
  <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMessageBox> <QPushButton> <QTableView>
  <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(ZAMPO_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

# zampo_precompile(TARGET [WIDGETS] [TEST] [HEADERS h...]): TARGET makes a
# precompiled header of the core headers, the widgets' and the tests' when asked,
# and any others given.
function(zampo_precompile target)
  if(NOT ZAMPO_PCH)
    return()
  endif()
  cmake_parse_arguments(P "WIDGETS;TEST" "" "HEADERS" ${ARGN})
  set(headers ${ZAMPO_PCH_CORE})
  if(P_WIDGETS)
    list(APPEND headers ${ZAMPO_PCH_WIDGETS})
  endif()
  if(P_TEST)
    list(APPEND headers ${ZAMPO_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers} ${P_HEADERS})
endfunction()

# zampo_reuse_precompiled(TARGET FROM): TARGET compiles with FROM's precompiled header.
function(zampo_reuse_precompiled target from)
  if(ZAMPO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# zampo_qt_modules(OUT libs...): the Qt modules (Qt6::X) that the libraries link,
# directly or through the project's own libraries.
function(zampo_qt_modules out)
  set(pending ${ARGN})
  set(seen "")
  set(modules "")
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6::")
      list(APPEND modules ${item})
    elseif(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        get_target_property(libs ${item} LINK_LIBRARIES)
        if(libs)
          list(APPEND pending ${libs})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${modules} PARENT_SCOPE)
endfunction()
