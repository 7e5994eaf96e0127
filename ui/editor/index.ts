/** The Markdown editing surface: the `Editor` component and what the shell uses around it. */
export { Editor, editorHostClass } from './Editor';
export { EditorController } from './editorController';
export type { CustomStyleSheet, EditorHandle, EditorProps, EditorServices } from './editorProps';
export * from './actionIds';
export { editorActionHandlers, runEditorAction, type EditorActionHandler, type EditorActionOutcome } from './editorActions';
export type { EditorMode } from './editorMode';
export type { AiSelection } from './aiSelection';
export type { DocumentRange } from './searchPreview';
export { parseViewState, type EditorViewState } from './viewState';
export { viewStateProviders, ViewStateProviders, type ViewStateProvider, type ViewStateProviderRegistry } from './viewStateProviders';
export type { ContextMenuEntry, ContextMenuItem, ContextMenuRequest, ShowContextMenu } from './contextMenuTypes';
export { registerBlockUndo, type BlockUndoHandler } from './blockUndo';
