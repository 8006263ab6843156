#pragma once
// Stand-ins for the outside services the app talks to: ad mediation and the second ad network
// with its consent form (ads/), analytics with remote config (analytics/), attribution
// (attribution/), and what they share (common/: worker threads, crash-safe queues, HTTP). They
// sit on the engine only and behave as the real services do towards the app.
//
// Errors: nothing in the sdk throws to its caller. Every outcome reaches the app the way the real
// service hands it over: a returned result (HttpResult), an error record given to a callback or
// event (MediationErrorInfo, AdError, FormError), an AsyncTask that always completes with its
// status readable afterwards (RemoteConfig::Info). A stand-in's own files (the fill model, the
// event queues, the stored config) that cannot be read or written are named in a warning in the
// log, and the service goes on with what it has. Work on a worker thread reports its outcome
// through what it captures (common/workers.hpp); an exception that escapes it anyway is caught and
// handed on as failure text. Programmer errors go through VT_CHECK (engine/core/check.hpp).
#include "engine/engine.hpp"
