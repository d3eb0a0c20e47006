// Placeholder until the editor's frame update lands.
void EditorFrameUpdate() {}
