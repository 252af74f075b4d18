#pragma once
// The fuzz targets: one per reader of untrusted bytes. Each entry takes one input in a buffer of exactly its size
// (nothing readable after it) and must come back without a sanitizer finding, whatever the bytes. libFuzzer drives
// them through libfuzzer/FuzzerEntry.cpp (preset "fuzz"); FuzzReplayTest.cpp replays every saved input in
// tests/data/fuzz/<name>/ in the ordinary test build.
//
// Every entry runs in the working folder it is given (HOME inside it) and writes only below it. The entries marked
// NeedsFramework expect CGameFramework::Game to exist.

#include <cstddef>
#include <cstdint>

typedef int (*FuzzEntry)(uint8_t const* data, size_t size);

int FuzzXmlReader(uint8_t const* data, size_t size);
int FuzzPackage(uint8_t const* data, size_t size);
int FuzzGameDescription(uint8_t const* data, size_t size);
int FuzzLevel(uint8_t const* data, size_t size);
int FuzzObjectTemplate(uint8_t const* data, size_t size);
int FuzzSettings(uint8_t const* data, size_t size);
int FuzzHttpReply(uint8_t const* data, size_t size);
int FuzzEventScript(uint8_t const* data, size_t size);
int FuzzTextureDecoders(uint8_t const* data, size_t size);
int FuzzGraphicsFiles(uint8_t const* data, size_t size);
int FuzzObjectFiles(uint8_t const* data, size_t size);
int FuzzMeshFiles(uint8_t const* data, size_t size);
int FuzzMediaFiles(uint8_t const* data, size_t size);
int FuzzReferringFiles(uint8_t const* data, size_t size);
int FuzzWorldFiles(uint8_t const* data, size_t size);
int FuzzScriptBindings(uint8_t const* data, size_t size);
int FuzzMusicPlayer(uint8_t const* data, size_t size);
int FuzzStreamingAudio(uint8_t const* data, size_t size);
int FuzzNetworkMessage(uint8_t const* data, size_t size);
int FuzzTextLayout(uint8_t const* data, size_t size);
int FuzzRecordingFile(uint8_t const* data, size_t size);
int FuzzServerLists(uint8_t const* data, size_t size);
int FuzzLanDiscovery(uint8_t const* data, size_t size);
int FuzzGauntletFiles(uint8_t const* data, size_t size);

struct SFuzzTarget
{
    char const* Name; // also the corpus folder's name
    FuzzEntry Entry;
    bool NeedsFramework;
};

SFuzzTarget const FuzzTargets[] = {
    {"xml_reader", FuzzXmlReader, false},
    {"package", FuzzPackage, false},
    {"game_description", FuzzGameDescription, true},
    {"level", FuzzLevel, true},
    {"object_template", FuzzObjectTemplate, true},
    {"settings", FuzzSettings, false},
    {"http_reply", FuzzHttpReply, false},
    {"event_script", FuzzEventScript, false},
    {"texture_decoders", FuzzTextureDecoders, false},
    {"graphics_files", FuzzGraphicsFiles, true},
    {"object_files", FuzzObjectFiles, true},
    {"mesh_files", FuzzMeshFiles, true},
    {"media_files", FuzzMediaFiles, false},
    {"referring_files", FuzzReferringFiles, true},
    {"world_files", FuzzWorldFiles, true},
    {"script_bindings", FuzzScriptBindings, true},
    {"music_player", FuzzMusicPlayer, false},
    {"streaming_audio", FuzzStreamingAudio, false},
    {"network_message", FuzzNetworkMessage, true},
    {"server_lists", FuzzServerLists, false},
    {"text_layout", FuzzTextLayout, false},
    {"recording_file", FuzzRecordingFile, true},
    {"lan_discovery", FuzzLanDiscovery, false},
    {"gauntlet_files", FuzzGauntletFiles, true},
};

// Writes the bytes to a file below the working folder (folders made as needed); false when it cannot.
bool FuzzWriteFile(char const* relative, uint8_t const* data, size_t size);
