#pragma once
// Dialogs of the library (namespace dialogs): the two search dialogs created when
// the library loads (TF_PesquisaGlobal7, TF_PesquisaGlobal7Report), the lot search
// TF_PontoControlePesquisaLote with its read-only ResultSetModel, and the warning
// window TF_Aviso with ExibeAviso.
//
// Who owns what: the plug-in's start owns the two search dialogs and releases them
// when the library unloads; ExibeAviso creates, shows and releases its own window.
// The warning's error sound file comes from platform::errorSoundFile().
//
// Threads: widgets, so the user-interface thread only.

#include "TF_Aviso.h"
#include "TF_PesquisaGlobal7.h"
#include "ResultSetModel.h"
#include "TF_PesquisaGlobal7Report.h"
#include "TF_PontoControlePesquisaLote.h"
