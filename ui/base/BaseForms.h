#pragma once
// Base forms of every operator screen of the library (namespace ui).
//
// What it does: TCF_Global_Form7 gives each screen the white toolbar strip, the
// client area below it and the key preview with Enter as Tab; TCF_Single_Form7
// adds the exit button B_Sair and the context menu with "&Sair" (Ctrl+F4).
// OrganizaToolBar lines up toolbar controls by their Tag; TDataSetFields with
// SetFlagField and SetFlagKey holds the update flags of a dataset's fields.
//
// Who owns what: each form owns its toolbar, menu and client-area widgets through
// Qt's parent chain; the code that opens a screen owns the screen and decides
// whether closing hides or destroys it. Nothing here touches the database.
//
// Threads: widgets, so the user-interface thread only.

#include "DataSetFields.h"
#include "TCF_Global_Form7.h"
#include "TCF_Single_Form7.h"
#include "ToolBar.h"
