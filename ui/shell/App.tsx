/** The application frame. Grows into the full shell; for now the title bar and an empty body. */
export function App() {
  return (
    <div class="app startup-shell">
      <div class="startup-titlebar" data-drag-region>
        <span class="startup-brand">Marlune</span>
      </div>
      <div class="startup-body app-body" />
    </div>
  );
}
