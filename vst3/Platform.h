#pragma once
// The one place where the platform decides the binary contract: calling
// convention, result-code values and the byte order of interface identifiers.

#if defined(_WIN32)
#define FENDLE_VST3_COM_COMPATIBLE 1
#if defined(__i386__) || defined(_M_IX86)
#define PLUGIN_API __stdcall
// 32-bit Windows: 4-byte pointers, and a few records laid out differently.
#define FENDLE_VST3_W32 1
#else
#define PLUGIN_API
#endif
#else
#define FENDLE_VST3_COM_COMPATIBLE 0
#define PLUGIN_API
#endif

#ifndef FENDLE_VST3_W32
#define FENDLE_VST3_W32 0
#endif
