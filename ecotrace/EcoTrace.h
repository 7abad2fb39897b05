#pragma once
// EcoTrace integration (namespace ecotrace): the client of the EcoTrace
// traceability service and its companions.
//
//   TFMXRecursosAPI    service path of each operation, from ZAMPO_MAT.INTEGRACAO_RECURSO
//   TFMXAutenticacao   company tax number, API credentials, host and port of the base URL
//   NamedDatabase      the named-database binding: a database name to a session
//   TDeDadosParaJSON   query rows to JSON by a mapping list; MapasEcoTrace: the eight lists
//   HttpClient         blocking HTTP/HTTPS requests (certificates always verified)
//   TFMXEcoTrace       authentication, requests with three attempts, the call log
//
// Who owns what: a TFMXEcoTrace owns its resource lookup and its HTTP clients;
// connections passed in are never owned. The named binding opens sessions of
// its own and closes them with the object that opened them.
//
// Threads: the caller's (the user-interface thread); every call blocks until the
// service answers or its time-outs pass (each attempt of an operation has a
// deadline for its whole exchange; a watchdog thread of HttpClient cuts an
// exchange past it, nothing else runs elsewhere). Never uses QtWidgets.

#include "HttpClient.h"
#include "MapasEcoTrace.h"
#include "NamedDatabase.h"
#include "TDeDadosParaJSON.h"
#include "TFMXAutenticacao.h"
#include "TFMXEcoTrace.h"
#include "TFMXRecursosAPI.h"
