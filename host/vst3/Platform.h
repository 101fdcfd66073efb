#pragma once
// The one place where the platform decides the binary contract: calling
// convention, result-code values and the byte order of interface identifiers.

#if defined(_WIN32)
#define FENDLE_VST3_COM_COMPATIBLE 1
#if defined(__i386__) || defined(_M_IX86)
#define PLUGIN_API __stdcall
#else
#define PLUGIN_API
#endif
#else
#define FENDLE_VST3_COM_COMPATIBLE 0
#define PLUGIN_API
#endif
