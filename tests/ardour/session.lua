-- Drives Ardour's headless session tool (luasession, as ardour7-lua runs it)
-- for the Ardour project tests, on the Dummy audio backend:
--
--   session.lua create FOLDER NAME SECONDS "TITLE=VALUE" ...
--     a new session with the compressor on a stereo track, its parameters
--     set by title; records SECONDS of the Dummy backend's test signal
--     through the track (none for 0), then saves and closes.
--   session.lua create-lv2 FOLDER NAME SECONDS "TITLE=VALUE" ...
--     the same with the LV2 plug-in instead of the VST3 one.
--   session.lua presets FOLDER NAME LABEL
--     a new session with the compressor; reports the presets Ardour lists
--     for it, loads LABEL and reports the parameters.
--   session.lua reopen FOLDER NAME [EXPORT_FOLDER]
--     opens the session, reports the parameters, exports the recorded
--     region through the track as 32-bit float WAV if asked, saves, closes.
--
-- Everything the test reads is a line starting with "fendle: "; the last is
-- "fendle: done", or "fendle: error ..." when anything failed.

local kPlugin = "F2AEE70D00DE4F4E516F72766B6F6F32"
local kLv2Plugin = "https://fendle.example/lv2/FendleStereoCompressor"
local kTrack = "Fendle"
-- The export preset the test installs: 32-bit float WAV, nothing added.
local kFloatPreset = "6c1f3c5e-2f6d-4c55-9a43-0e8a2f0d5a11"

local function report(...)
  print("fendle: " .. table.concat({...}, " "))
end

local function start_engine(device)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  assert(not backend:isnil(), "no Dummy backend")
  if device then backend:set_device_name(device) end
end

local function compressor(track)
  local proc = track:nth_plugin(0)
  assert(not proc:isnil(), "the track has no plug-in")
  return proc, proc:to_insert():plugin(0)
end

-- The control inputs as Ardour numbers them ("which" of the Lua API), with
-- their titles: every parameter of a VST3 plug-in, the control input ports
-- of an LV2 one (whose outputs, the meters, are left out).
local function inputs(plugin)
  local list = {}
  for n = 0, plugin:parameter_count() - 1 do
    local id, refs = plugin:nth_parameter(n, false)
    if refs[2] and plugin:parameter_is_input(id) then
      list[#list + 1] = {which = n, title = plugin:parameter_label(id)}
    end
  end
  return list
end

local function parameter_index(plugin, title)
  for _, input in ipairs(inputs(plugin)) do
    if input.title == title then return input.which end
  end
  error("no parameter " .. title)
end

local function report_parameters(proc, plugin)
  for _, input in ipairs(inputs(plugin)) do
    local value = ARDOUR.LuaAPI.get_processor_param(proc, input.which)
    report("value", string.format("%.17g", value), input.title)
  end
end

-- Up to a minute: a loaded machine can take seconds to start or stop the
-- transport, and a quiet one returns at the first poll that sees it.
local function wait_for(what, condition)
  for _ = 1, 1200 do
    if condition() then return end
    ARDOUR.LuaAPI.usleep(50000)
  end
  error("timed out waiting for " .. what)
end

local function record(track, seconds)
  track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
  Session:maybe_enable_record(false)
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  wait_for("the transport to roll", function() return Session:transport_rolling() end)
  ARDOUR.LuaAPI.usleep(math.floor(seconds * 1000000))
  Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  wait_for("the recording to end", function()
    return not Session:transport_rolling() and track:playlist():n_regions() > 0
  end)
  Session:disable_record(false, false)
  track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
  -- Playback must give the recorded samples as they are: no region fades.
  for region in track:playlist():region_list():iter() do
    local audio = region:to_audioregion()
    audio:set_fade_in_active(false)
    audio:set_fade_out_active(false)
  end
end

local function create(folder, name, seconds, settings, lv2)
  start_engine("Demolition")
  assert(create_session(folder, name, 48000), "cannot create the session")
  local track = Session:new_audio_track(2, 2, nil, 1, kTrack, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  local proc = lv2 and ARDOUR.LuaAPI.new_plugin(Session, kLv2Plugin, ARDOUR.PluginType.LV2, "")
               or ARDOUR.LuaAPI.new_plugin(Session, kPlugin, ARDOUR.PluginType.VST3, "")
  assert(not proc:isnil(), "Ardour does not know the compressor")
  assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "cannot add the compressor")
  local _, plugin = compressor(track)
  for _, setting in ipairs(settings) do
    local title, value = setting:match("^(.-)=(.*)$")
    assert(title and tonumber(value), "bad setting " .. setting)
    assert(ARDOUR.LuaAPI.set_processor_param(proc, parameter_index(plugin, title), tonumber(value)),
           "cannot set " .. title)
  end
  if seconds > 0 then record(track, seconds) end
  report_parameters(proc, plugin)
  Session:save_state("", false, false, false, false, false)
end

local function reopen(folder, name, export_folder)
  start_engine(nil)
  assert(load_session(folder, name), "cannot open the session")
  local track = Session:route_by_name(kTrack):to_track()
  assert(not track:isnil(), "no track " .. kTrack)
  report_parameters(compressor(track))
  if export_folder then
    local region
    for r in track:playlist():region_list():iter() do region = r end
    assert(region, "nothing recorded")
    local from = region:position():samples()
    local length = region:length():samples()
    report("region", from, length)
    local export = Session:simple_export()
    assert(export:set_preset(kFloatPreset), "no export preset " .. kFloatPreset)
    export:set_name("fendle-export")
    export:set_folder(export_folder)
    export:set_range(from, from + length)
    assert(export:run_export(), "the export failed")
  end
  Session:save_state("", false, false, false, false, false)
end

-- The factory presets as Ardour finds them in ~/.vst3/presets: each one's
-- label, then the parameters after loading the one asked for.
local function presets(folder, name, label)
  start_engine(nil)
  assert(create_session(folder, name, 48000), "cannot create the session")
  local track = Session:new_audio_track(2, 2, nil, 1, kTrack, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  local proc = ARDOUR.LuaAPI.new_plugin(Session, kPlugin, ARDOUR.PluginType.VST3, "")
  assert(not proc:isnil(), "Ardour does not know the compressor")
  assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "cannot add the compressor")
  local _, plugin = compressor(track)
  for preset in plugin:get_info():get_presets(false):iter() do report("preset", preset.label) end
  local wanted = plugin:preset_by_label(label)
  assert(wanted, "Ardour lists no preset " .. label)
  assert(plugin:load_preset(wanted), "Ardour cannot load " .. label)
  report_parameters(proc, plugin)
end

local function main()
  local mode, folder, name = arg[1], arg[2], arg[3]
  if mode == "create" or mode == "create-lv2" then
    local settings = {}
    for i = 5, #arg do settings[#settings + 1] = arg[i] end
    create(folder, name, tonumber(arg[4]) or 0, settings, mode == "create-lv2")
  elseif mode == "reopen" then
    reopen(folder, name, arg[4])
  elseif mode == "presets" then
    presets(folder, name, arg[4])
  else
    error("unknown mode " .. tostring(mode))
  end
end

local ok, message = pcall(main)
pcall(close_session)
if ok then report("done") else report("error", tostring(message)) end
