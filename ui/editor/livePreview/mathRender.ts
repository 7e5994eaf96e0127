/**
 * KaTeX for the editor, loaded on the first formula. Until it has arrived a formula shows its
 * TeX; then it renders in place. Errors never escape: KaTeX renders its own error text, and if
 * it throws anyway the TeX is shown with its dollar signs.
 */
interface Katex {
  renderToString(tex: string, options: { throwOnError: boolean; displayMode: boolean }): string;
}

let katex: Katex | null = null;
let loading: Promise<Katex> | null = null;

/** KaTeX, loading it (and its style sheet) on first use. */
export function loadKatex(): Promise<Katex> {
  if (!loading) {
    loading = Promise.all([import('katex'), import('katex/dist/katex.min.css')]).then(([module]) => {
      katex = (module.default ?? module) as unknown as Katex;
      return katex;
    });
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}

/** The HTML of a formula, or null when KaTeX threw. */
export function formulaHtml(library: Katex, tex: string, display: boolean): string | null {
  try {
    return library.renderToString(tex, { throwOnError: false, displayMode: display });
  } catch {
    return null;
  }
}

/**
 * Renders `tex` into `target` (now when KaTeX is loaded, else when it arrives, if `target` is
 * still current by then); `done` runs after a render so the view can re-measure.
 */
export function renderFormula(target: HTMLElement, tex: string, display: boolean, done: () => void = () => {}): void {
  const fallback = display ? `$$${tex}$$` : `$${tex}$`;
  const apply = (library: Katex) => {
    const html = formulaHtml(library, tex, display);
    if (html === null) target.textContent = fallback;
    else target.innerHTML = html;
    target.setAttribute('data-visual-ready', 'true');
  };
  if (katex) {
    apply(katex);
    return;
  }
  target.textContent = fallback;
  target.setAttribute('data-visual-ready', 'false');
  const token = String(Math.random());
  target.setAttribute('data-math-token', token);
  loadKatex().then(
    (library) => {
      if (target.getAttribute('data-math-token') !== token) return;
      apply(library);
      done();
    },
    () => {},
  );
}
