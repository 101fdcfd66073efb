#pragma once

#include "framework/IPlugBase.h"
#include "vst3/IAudioProcessor.h"
#include "vst3/IComponent.h"
#include "vst3/IConnectionPoint.h"
#include "vst3/IEditController.h"
#include "vst3/IUnitInfo.h"

#include <atomic>
#include <memory>
#include <vector>

class IPlugVST3View;

// The VST3 single-component adapter: one object is component, processor,
// controller and unit info for the host, with one reference count. Every
// interface method catches whatever the framework or the plug-in throws and
// answers with a result code (kOutOfMemory for an allocation failure,
// kInternalError otherwise), so no exception reaches the host.
//
// Threads: process runs on the host's audio thread and holds the plug-in
// mutex throughout. Set-up, state and unit-info calls come from the UI
// thread; the controller's value getters, conversions and setParamNormalized
// take no lock (parameter values are atomic) and may run beside process.
class IPlugVST3 : public IPlugBase,
                  public vst3::IComponent,
                  public vst3::IAudioProcessor,
                  public vst3::IEditController,
                  public vst3::IEditController2,
                  public vst3::IUnitInfo,
                  public vst3::IConnectionPoint {
public:
  // Host IDs of the two parameters the framework adds to the plug-in's own.
  static constexpr vst3::ParamID kPresetParamId = 0x70727374;  // "prst"
  static constexpr vst3::ParamID kBypassParamId = 0x62706173;  // "bpas"

  IPlugVST3(const IPlugInstanceInfo& info, const IPlugConfig& config);
  ~IPlugVST3() override;

  // FUnknown: any thread, no lock. The FUnknown and IPluginBase identities
  // are always answered through IComponent.
  vst3::tresult PLUGIN_API queryInterface(const vst3::TUID queried, void** obj) noexcept override;
  vst3::uint32 PLUGIN_API addRef() noexcept override;
  vst3::uint32 PLUGIN_API release() noexcept override;

  // IPluginBase, shared by the component and the controller. UI thread.
  // initialize builds the host's parameter list and the buses, then restores
  // preset 0 (under the plug-in mutex); a second call changes nothing.
  vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) noexcept override;
  vst3::tresult PLUGIN_API terminate() noexcept override;

  // IComponent. UI thread, no lock.
  vst3::tresult PLUGIN_API getControllerClassId(vst3::TUID classId) noexcept override;
  vst3::tresult PLUGIN_API setIoMode(vst3::IoMode mode) noexcept override;
  vst3::int32 PLUGIN_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) noexcept override;
  vst3::tresult PLUGIN_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                      vst3::BusInfo* bus) noexcept override;
  vst3::tresult PLUGIN_API getRoutingInfo(vst3::RoutingInfo* inInfo, vst3::RoutingInfo* outInfo) noexcept override;
  vst3::tresult PLUGIN_API activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                       vst3::TBool state) noexcept override;
  vst3::tresult PLUGIN_API setActive(vst3::TBool state) noexcept override;
  // All settings travel through the controller's state; these answer
  // kNotImplemented and touch nothing.
  vst3::tresult PLUGIN_API setState(vst3::IBStream* state) noexcept override;
  vst3::tresult PLUGIN_API getState(vst3::IBStream* state) noexcept override;

  // IAudioProcessor. UI thread except process (audio thread, plug-in mutex
  // held throughout) and setProcessing (either thread, no lock).
  vst3::tresult PLUGIN_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                              vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) noexcept override;
  vst3::tresult PLUGIN_API getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                             vst3::SpeakerArrangement* arr) noexcept override;
  vst3::tresult PLUGIN_API canProcessSampleSize(vst3::int32 symbolicSampleSize) noexcept override;
  vst3::uint32 PLUGIN_API getLatencySamples() noexcept override;
  // Holds the plug-in mutex; refuses a rate that is not finite or outside
  // [1, 2^31 - 1] and a block size below 1, keeping the previous set-up.
  vst3::tresult PLUGIN_API setupProcessing(vst3::ProcessSetup* setup) noexcept override;
  vst3::tresult PLUGIN_API setProcessing(vst3::TBool state) noexcept override;
  vst3::tresult PLUGIN_API process(vst3::ProcessData* data) noexcept override;
  vst3::uint32 PLUGIN_API getTailSamples() noexcept override;

  // IEditController. UI thread; the state pair holds the plug-in mutex, the
  // rest takes no lock.
  vst3::tresult PLUGIN_API setComponentState(vst3::IBStream* state) noexcept override;
  vst3::tresult PLUGIN_API setControllerState(vst3::IBStream* state) noexcept override;
  vst3::tresult PLUGIN_API getControllerState(vst3::IBStream* state) noexcept override;
  vst3::int32 PLUGIN_API getParameterCount() noexcept override;
  vst3::tresult PLUGIN_API getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo* info) noexcept override;
  vst3::tresult PLUGIN_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                 vst3::String128 string) noexcept override;
  vst3::tresult PLUGIN_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                 vst3::ParamValue* valueNormalized) noexcept override;
  vst3::ParamValue PLUGIN_API normalizedParamToPlain(vst3::ParamID id,
                                                     vst3::ParamValue valueNormalized) noexcept override;
  vst3::ParamValue PLUGIN_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) noexcept override;
  vst3::ParamValue PLUGIN_API getParamNormalized(vst3::ParamID id) noexcept override;
  // Stores the value only: no handler call, no editor refresh.
  vst3::tresult PLUGIN_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) noexcept override;
  vst3::tresult PLUGIN_API setComponentHandler(vst3::IComponentHandler* handler) noexcept override;
  vst3::IPlugView* PLUGIN_API createView(vst3::FIDString name) noexcept override;

  // IEditController2. UI thread, no lock.
  vst3::tresult PLUGIN_API setKnobMode(vst3::KnobMode mode) noexcept override;
  vst3::tresult PLUGIN_API openHelp(vst3::TBool onlyCheck) noexcept override;
  vst3::tresult PLUGIN_API openAboutBox(vst3::TBool onlyCheck) noexcept override;

  // IUnitInfo. UI thread, no lock.
  vst3::int32 PLUGIN_API getUnitCount() noexcept override;
  vst3::tresult PLUGIN_API getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo* info) noexcept override;
  vst3::int32 PLUGIN_API getProgramListCount() noexcept override;
  vst3::tresult PLUGIN_API getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo* info) noexcept override;
  vst3::tresult PLUGIN_API getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                          vst3::String128 name) noexcept override;
  vst3::tresult PLUGIN_API getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex,
                                          vst3::CString attributeId, vst3::String128 attributeValue) noexcept override;
  vst3::tresult PLUGIN_API hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) noexcept override;
  vst3::tresult PLUGIN_API getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                               vst3::int16 midiPitch, vst3::String128 name) noexcept override;
  vst3::UnitID PLUGIN_API getSelectedUnit() noexcept override;
  vst3::tresult PLUGIN_API selectUnit(vst3::UnitID unitId) noexcept override;
  vst3::tresult PLUGIN_API getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                                        vst3::int32 channel, vst3::UnitID* unitId) noexcept override;
  vst3::tresult PLUGIN_API setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex,
                                              vst3::IBStream* data) noexcept override;

  // IConnectionPoint. UI thread, no lock. A single-component plug-in has
  // nothing to exchange: connections are accepted and messages ignored.
  vst3::tresult PLUGIN_API connect(vst3::IConnectionPoint* other) noexcept override;
  vst3::tresult PLUGIN_API disconnect(vst3::IConnectionPoint* other) noexcept override;
  vst3::tresult PLUGIN_API notify(vst3::IMessage* message) noexcept override;

  // Editor gestures, on the editor's (UI) thread: the host's component
  // handler hears beginEdit, performEdit and endEdit with the parameter's ID;
  // without a handler they go nowhere.
  void BeginInformHostOfParamChange(int paramIdx) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  // A right press on a bound control: the attached view asks the host's
  // IComponentHandler3 for the parameter's menu. UI thread.
  void PopupHostContextMenuForParam(int paramIdx, int x, int y) override;

  // For the editor's view; UI thread. One view is attached at a time:
  // SetAttachedView is false while another is.
  bool SetAttachedView(IPlugVST3View* view);
  void ClearAttachedView(IPlugVST3View* view);
  vst3::IComponentHandler* ComponentHandler() const;

protected:
  void InformHostOfParamChange(int paramIdx, double normalized) override;

private:
  struct Bus {
    const char* name;
    int channels;
  };

  void BuildParameterList();
  void AddParameterInfo(vst3::ParamID id, const char* title, const char* units, vst3::int32 stepCount,
                        double defaultNormalized, vst3::int32 flags);
  const Bus* FindBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index) const;

  void ApplyParameterChanges(vst3::IParameterChanges* changes);
  void ApplyParameterPoint(vst3::ParamID id, double normalized);
  vst3::tresult ProcessAudio(vst3::ProcessData& data);
  void ProcessPiece(const vst3::ProcessData& data, int offset, int frames);
  void CopyThrough(const vst3::ProcessData& data, int offset, int frames);
  void SilenceOutputs(const vst3::ProcessData& data);
  // The output's silence flags for a processed block with usable audio.
  static vst3::uint64 SilenceFlags(const vst3::ProcessData& data);

  std::atomic<vst3::uint32> mRefCount{1};
  bool mInitialized = false;
  std::vector<vst3::ParameterInfo> mParameterInfos;
  std::vector<Bus> mInputBuses;
  std::vector<Bus> mOutputBuses;
  vst3::IComponentHandler* mComponentHandler = nullptr;
  IPlugVST3View* mAttachedView = nullptr;

  // The set-up the host last accepted; processing before any set-up is
  // refused.
  bool mSetUp = false;
  vst3::int32 mSampleSize = vst3::kSample32;
  // Per-channel 64-bit buffers for converting 32-bit host samples: two
  // inputs, then two outputs, each PieceSize() frames.
  std::unique_ptr<double[]> mConversion;
};
