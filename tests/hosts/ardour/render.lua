-- Prepares an Ardour session that renders a recorded signal through one plug-in (ardour7-lua,
-- headless; ardour7-export then exports it):
--
--   ardour7-lua render.lua TYPE PLUGIN RATE DEVICE LEAD TAKE TAIL SESSION [INDEX=VALUE...]
--
-- TYPE is Ardour's plug-in type (LXVST, LV2, VST3), PLUGIN the name or unique id Ardour lists it
-- by. On the dummy backend at RATE Hz, a stereo track records TAKE seconds of the backend's input
-- DEVICE ("Uniform White Noise", ...) from frame LEAD on; the take is to play back (no fades,
-- unity gain) through the plug-in, whose parameters are set (INDEX in Ardour's list of the
-- plug-in's inputs, VALUE in Ardour's units). The session's range runs from frame 0 to TAIL
-- frames after the take, and the session is saved as SESSION/render.ardour. Prints "block N" (the
-- engine's frames per cycle) and "take START LENGTH"; the take's files are
-- SESSION/interchange/*/audiofiles/*%L.wav and *%R.wav.
--
-- (The export is left to ardour7-export: the Lua tool's own export corrupts its heap now and then
-- as it takes the export down, with or without a plug-in.)
local kind, name, rate, device = arg[1], arg[2], tonumber (arg[3]), arg[4]
local lead, take, tail = tonumber (arg[5]), tonumber (arg[6]), tonumber (arg[7])
local folder = arg[8]

-- Waits up to `seconds` for `done` to hold.
local function await (done, seconds, what)
  for _ = 1, seconds * 100 do
    if done () then return end
    ARDOUR.LuaAPI.usleep (10000)
  end
  error ("waited in vain for " .. what)
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_device_name (device)
local s = create_session (folder, "render", rate)
assert (s, "no session")
local track = s:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true, false):front ()

-- The take, recorded in real time.
s:request_locate (lead, false, ARDOUR.LocateTransportDisposition.MustStop,
                  ARDOUR.TransportRequestSource.TRS_UI)
await (function () return s:transport_sample () == lead end, 5, "the locate")
track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
s:maybe_enable_record (false)
s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (math.floor (take * 1000000))
s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
await (function () return not s:transport_rolling () end, 5, "the stop")
track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
await (function () return track:rec_enable_control ():get_value () == 0 end, 5, "the record switch")
local region
await (function ()
  for r in track:playlist ():region_list ():iter () do region = r end
  return region ~= nil
end, 5, "the take's region")
local audio = region:to_audioregion ()
audio:set_fade_in_active (false)
audio:set_fade_out_active (false)
audio:set_scale_amplitude (1)
print ("take", region:position ():samples (), region:length ():samples ())

-- The plug-in, first on the track.
local plugin = ARDOUR.LuaAPI.new_plugin (s, name, ARDOUR.PluginType[kind], "")
assert (not plugin:isnil (), "Ardour does not list " .. name)
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "the plug-in was not added")
for k = 9, #arg do
  local index, value = string.match (arg[k], "^(%d+)=(.+)$")
  assert (ARDOUR.LuaAPI.set_processor_param (plugin, tonumber (index), tonumber (value)), arg[k])
end
print ("block", s:get_block_size ())

-- The session's range: from frame 0 to TAIL frames after the take.
local range = s:locations ():session_range_location ()
assert (range, "no session range")
local last = region:position ():samples () + region:length ():samples () + tail
assert (range:set (Temporal.timepos_t (0), Temporal.timepos_t (last)) == 0, "the range was refused")
s:save_state ("")
close_session ()
