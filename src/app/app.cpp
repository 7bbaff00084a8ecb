// The workbench record; filled in by the application spine.
namespace app {}
